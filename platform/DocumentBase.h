#pragma once
// The Qt-free document base: modified flag, the views and their update, the new/open/save flows
// and their standard messages.
#include <string>
#include <vector>

#include "platform/Rect.h"

class CByteArchive;
class CDocumentBase;

// A view of a document. The desktop shell's windows and the tests implement it.
class CViewBase {
public:
    virtual ~CViewBase();
    // hint 0 with hintRect null: redraw everything; otherwise hintRect is a rectangle in cells.
    virtual void OnUpdate(CViewBase* sender, long hint, const Rect* hintRect) = 0;
    // Maximizes the frame window that holds the view; nothing when there is none.
    virtual void MaximizeFrame() {}

    CDocumentBase* GetDocument() const { return m_pDocument; }

private:
    friend class CDocumentBase;
    CDocumentBase* m_pDocument = nullptr;
};

// Where the document machinery's messages go: a message box on the desktop, standard error in
// the command-line tool.
class CDocumentMessages {
public:
    virtual ~CDocumentMessages() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // A failed open or save of path, with why where the system said (else reason is empty).
    // By default the text alone; the desktop puts the path and the reason under it, the
    // command-line tool around it.
    virtual void ShowFileMessage(const std::string& text, const std::string& path,
                                 const std::string& reason) {
        (void)path;
        (void)reason;
        ShowMessage(text);
    }
};

// The process-wide sink; null restores the default, which writes a line to standard error.
void SetDocumentMessages(CDocumentMessages* sink);
CDocumentMessages& DocumentMessages();

inline constexpr const char* kMsgFailedToCreate = "Failed to create empty document.";
inline constexpr const char* kMsgFailedToOpen = "Failed to open document.";
inline constexpr const char* kMsgBadFormat = "Unexpected file format.";
inline constexpr const char* kMsgFailedToSave = "Failed to save document.";
inline constexpr const char* kMsgDiskFull = "Destination disk drive is full.";

class CDocumentBase {
public:
    CDocumentBase() = default;
    CDocumentBase(const CDocumentBase&) = delete;
    CDocumentBase& operator=(const CDocumentBase&) = delete;
    // Detaches the views that are still attached.
    virtual ~CDocumentBase();

    void SetModifiedFlag(bool modified = true) { m_bModified = modified ? 1 : 0; }
    bool IsModified() const { return m_bModified != 0; }

    // A view belongs to at most one document; adding it moves it here.
    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    const std::vector<CViewBase*>& GetViews() const { return m_views; }
    CViewBase* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    // Every view but sender gets OnUpdate.
    void UpdateAllViews(CViewBase* sender, long hint = 0, const Rect* hintRect = nullptr);
    void MaximizeFirstViewFrame();

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }

    // Null uses the process-wide sink.
    void SetMessages(CDocumentMessages* sink) { m_pMessages = sink; }
    void ReportMessage(const std::string& text) const;
    void ReportFileMessage(const std::string& text, const std::string& path,
                           const std::string& reason) const;

    virtual void DeleteContents() {}
    // DeleteContents, then clears the modified flag.
    virtual bool OnNewDocument();
    // DeleteContents, LoadArchive on the file. "Failed to open document." when it cannot be
    // opened.
    virtual bool OnOpenDocument(const std::string& path);
    // Serialize into an unnamed file in path's folder (a named temporary file where the file
    // system has none), renamed over path only when complete; a failure leaves the old file
    // and reports "Failed to save document." (or "Destination disk drive is full."). A target
    // that exists and is read-only or not a regular file (directory, FIFO, device), or one in a
    // folder that cannot be written, is refused and left untouched. Clears the modified flag on
    // success.
    virtual bool OnSaveDocument(const std::string& path);
    // False when OnSaveDocument would refuse path: read-only, not a regular file (links
    // followed), or in a folder that cannot be written. The editor's Save then turns into
    // Save As; a missing file in a writable folder can be saved.
    static bool CanSaveInPlace(const std::string& path);
    virtual void Serialize(CByteArchive& ar) = 0;

    // The loading step on any archive: DeleteContents, Serialize, clear the modified flag. On
    // CArchiveException reports "Unexpected file format.", when memory runs out "Failed to open
    // document." (for path, where the bytes came from); either way empties the document and
    // returns false.
    bool LoadArchive(CByteArchive& ar, const std::string& path = std::string());

private:
    int m_bModified = 0;
    std::vector<CViewBase*> m_views;
    std::string m_strPathName;
    CDocumentMessages* m_pMessages = nullptr;
};
