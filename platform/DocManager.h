#pragma once
// The document template and the document manager: new documents numbered by the template's
// name, files opened once (a file already open only activates its window), saved with a file
// dialog when they have no name yet, and the save prompt before a modified document closes.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/DocumentBase.h"

class CRecentFileList;

class CDocTemplate {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    // The seven fields of the template string, separated by line feeds.
    explicit CDocTemplate(const QString& templateString);
    virtual ~CDocTemplate() = default;

    QString GetDocString(DocStringIndex index) const;

    // A fresh document of the template's class.
    virtual std::unique_ptr<CDocumentBase> CreateNewDocument() = 0;
    // Its window with the views on it, not shown yet; null when that fails.
    virtual QWidget* CreateNewFrame(CDocumentBase& doc) = 0;
    // Shows the window and makes it the active one.
    virtual void ActivateFrame(QWidget* frame) = 0;
    // The window goes; the document is destroyed after it.
    virtual void DestroyFrame(QWidget* frame) = 0;
    virtual void SetFrameTitle(QWidget* frame, const QString& title) = 0;

private:
    QStringList m_fields;
};

class CDocManager {
public:
    CDocManager(CDocTemplate& docTemplate, CRecentFileList& recentFiles);
    ~CDocManager();

    // File > New: a document named kromedN and its window; null when cancelled or failed.
    CDocumentBase* OnFileNew();
    // File > Open: the file dialog, then OpenDocumentFile.
    void OnFileOpen();
    // Activates the document that has the file open, or opens it. A file that cannot be read
    // leaves its message and no document; one from the recent-file list is dropped from it.
    CDocumentBase* OpenDocumentFile(const QString& path);
    // Save, Save As. False when cancelled or failed; the failure has been reported.
    bool DoFileSave(CDocumentBase& doc);
    bool DoSave(CDocumentBase& doc, bool replace);
    // "Save changes to %1?" for a modified document: Yes saves, No discards, Cancel (or a failed
    // save) keeps it open and gives false.
    bool SaveModified(CDocumentBase& doc);
    bool SaveAllModified();
    // Without asking: the document's window goes and the document with it.
    void CloseDocument(CDocumentBase& doc);
    void CloseAllDocuments();

    QString GetTitle(const CDocumentBase& doc) const;
    QWidget* GetFrame(const CDocumentBase& doc) const;
    std::vector<CDocumentBase*> Documents() const;
    // The document whose file this is (compared as canonical paths), or null.
    CDocumentBase* FindDocument(const QString& path) const;

    // The file dialogs; a test may answer them itself. Empty means cancelled.
    QString PromptOpenFileName();
    QString PromptSaveFileName(const QString& suggested);
    // A typed name without an extension gets the template's.
    QString WithExtension(const QString& name) const;

private:
    struct Entry {
        std::unique_ptr<CDocumentBase> doc;
        QPointer<QWidget> frame;
        QString title;
        QString canonicalPath;
    };
    Entry* Find(const CDocumentBase& doc);
    const Entry* Find(const CDocumentBase& doc) const;
    // The open document of a file by its canonical path; null for an empty path.
    CDocumentBase* FindCanonical(const QString& canonical) const;
    void SetTitle(Entry& entry, const QString& title);
    QString Filters() const;
    // The template's new document; null when it cannot be made.
    std::unique_ptr<CDocumentBase> MakeDocument();
    void Discard(std::unique_ptr<CDocumentBase> doc, QWidget* frame);

    CDocTemplate& m_template;
    CRecentFileList& m_recentFiles;
    std::vector<Entry> m_docs;
    int m_nUntitledCount = 0;
};
