#include "platform/DocManager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <new>

#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"

CDocTemplate::CDocTemplate(const QString& templateString)
    : m_fields(templateString.split(QLatin1Char('\n'))) {}

QString CDocTemplate::GetDocString(DocStringIndex index) const {
    return index < m_fields.size() ? m_fields[index] : QString();
}

CDocManager::CDocManager(CDocTemplate& docTemplate, CRecentFileList& recentFiles)
    : m_template(docTemplate), m_recentFiles(recentFiles) {}

CDocManager::~CDocManager() {
    CloseAllDocuments();
}

CDocManager::Entry* CDocManager::Find(const CDocumentBase& doc) {
    for (Entry& e : m_docs)
        if (e.doc.get() == &doc)
            return &e;
    return nullptr;
}

const CDocManager::Entry* CDocManager::Find(const CDocumentBase& doc) const {
    return const_cast<CDocManager*>(this)->Find(doc);
}

void CDocManager::SetTitle(Entry& entry, const QString& title) {
    entry.title = title;
    if (entry.frame)
        m_template.SetFrameTitle(entry.frame, title);
}

void CDocManager::Discard(std::unique_ptr<CDocumentBase> doc, QWidget* frame) {
    if (!frame)
        return;
    // The views in the window still point at the document until the window is gone.
    CDocumentBase* raw = doc.release();
    QObject::connect(frame, &QObject::destroyed, [raw] { delete raw; });
    m_template.DestroyFrame(frame);
}

std::unique_ptr<CDocumentBase> CDocManager::MakeDocument() {
    // A document's tables are large; without the memory for them the callers say that the
    // document could not be made, as for any other failure to make it.
    try {
        return m_template.CreateNewDocument();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CDocumentBase* CDocManager::OnFileNew() {
    std::unique_ptr<CDocumentBase> doc = MakeDocument();
    QWidget* frame = doc ? m_template.CreateNewFrame(*doc) : nullptr;
    if (!frame) {
        ShowMessageBox(QString::fromLatin1(kMsgFailedToCreate));
        return nullptr;
    }
    CDocumentBase* raw = doc.get();
    m_docs.push_back(Entry{std::move(doc), frame, QString(), QString()});
    // The number is used up only by a document that is made.
    SetTitle(m_docs.back(), m_template.GetDocString(CDocTemplate::docName) +
                                QString::number(m_nUntitledCount + 1));
    if (!raw->OnNewDocument()) {
        CloseDocument(*raw);
        return nullptr;
    }
    ++m_nUntitledCount;
    m_template.ActivateFrame(frame);
    return raw;
}

void CDocManager::OnFileOpen() {
    const QString path = PromptOpenFileName();
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

CDocumentBase* CDocManager::FindDocument(const QString& path) const {
    return FindCanonical(QFileInfo(path).canonicalFilePath());
}

CDocumentBase* CDocManager::FindCanonical(const QString& canonical) const {
    if (canonical.isEmpty())
        return nullptr;
    for (const Entry& e : m_docs)
        if (e.canonicalPath == canonical)
            return e.doc.get();
    return nullptr;
}

CDocumentBase* CDocManager::OpenDocumentFile(const QString& path) {
    // Resolved once: the path names the same file after it is read.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (CDocumentBase* open = FindCanonical(canonical)) {
        m_template.ActivateFrame(GetFrame(*open));
        return open;
    }
    std::unique_ptr<CDocumentBase> doc = MakeDocument();
    QWidget* frame = doc ? m_template.CreateNewFrame(*doc) : nullptr;
    if (!frame) {
        ShowMessageBox(QString::fromLatin1(kMsgFailedToOpen));
        return nullptr;
    }
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    CDocumentBase* raw = doc.get();
    m_docs.push_back(Entry{std::move(doc), frame, QString(), QString()});
    SetTitle(m_docs.back(), info.fileName());
    if (!raw->OnOpenDocument(QFile::encodeName(absolute).toStdString())) {
        CloseDocument(*raw);
        for (int i = 0; i < m_recentFiles.GetSize(); ++i)
            if (m_recentFiles[i] == path || m_recentFiles[i] == absolute) {
                m_recentFiles.Remove(i);
                break;
            }
        return nullptr;
    }
    Entry& entry = *Find(*raw);
    raw->SetPathName(QFile::encodeName(absolute).toStdString());
    entry.canonicalPath = canonical.isEmpty() ? QFileInfo(absolute).canonicalFilePath() : canonical;
    m_recentFiles.Add(absolute);
    m_template.ActivateFrame(frame);
    return raw;
}

QString CDocManager::Filters() const {
    return m_template.GetDocString(CDocTemplate::filterName) + QStringLiteral(";;") +
           QStringLiteral("All Files (*.*)");
}

QString CDocManager::WithExtension(const QString& name) const {
    const QString ext = m_template.GetDocString(CDocTemplate::filterExt);
    if (name.isEmpty() || ext.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + ext;
}

QString CDocManager::PromptOpenFileName() {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Open"), QDir::currentPath(),
                       Filters());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

QString CDocManager::PromptSaveFileName(const QString& suggested) {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Save As"), QString(),
                       Filters());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString ext = m_template.GetDocString(CDocTemplate::filterExt);
    dialog.setDefaultSuffix(ext.mid(1));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return WithExtension(dialog.selectedFiles().front());
}

bool CDocManager::DoFileSave(CDocumentBase& doc) {
    // A file that cannot be replaced where it is (read-only, not a regular file) asks for a name.
    const std::string& path = doc.GetPathName();
    return DoSave(doc, path.empty() || !CDocumentBase::CanSaveInPlace(path));
}

bool CDocManager::DoSave(CDocumentBase& doc, bool replace) {
    Entry* entry = Find(doc);
    if (!entry)
        return false;
    QString path = QFile::decodeName(QByteArray::fromStdString(doc.GetPathName()));
    if (replace || path.isEmpty()) {
        QString suggested = path;
        if (suggested.isEmpty()) {
            suggested = entry->title;
            // Characters a file name cannot hold end the suggestion.
            const qsizetype bad = suggested.indexOf(QRegularExpression(QStringLiteral("[/:]")));
            if (bad >= 0)
                suggested.truncate(bad);
            suggested = WithExtension(suggested);
        }
        path = PromptSaveFileName(suggested);
        if (path.isEmpty())
            return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!doc.OnSaveDocument(QFile::encodeName(absolute).toStdString()))
        return false;
    entry = Find(doc);
    if (replace || doc.GetPathName().empty()) {
        doc.SetPathName(QFile::encodeName(absolute).toStdString());
        SetTitle(*entry, QFileInfo(absolute).fileName());
        m_recentFiles.Add(absolute);
    }
    entry->canonicalPath = QFileInfo(absolute).canonicalFilePath();
    return true;
}

bool CDocManager::SaveModified(CDocumentBase& doc) {
    if (!doc.IsModified())
        return true;
    QString name = QFile::decodeName(QByteArray::fromStdString(doc.GetPathName()));
    if (name.isEmpty())
        name = GetTitle(doc);
    switch (ShowMessageBox(QStringLiteral("Save changes to %1?").arg(name),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Question, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return DoFileSave(doc);
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool CDocManager::SaveAllModified() {
    for (CDocumentBase* doc : Documents())
        if (!SaveModified(*doc))
            return false;
    return true;
}

void CDocManager::CloseDocument(CDocumentBase& doc) {
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        if (it->doc.get() != &doc)
            continue;
        Entry entry = std::move(*it);
        m_docs.erase(it);
        Discard(std::move(entry.doc), entry.frame);
        return;
    }
}

void CDocManager::CloseAllDocuments() {
    while (!m_docs.empty())
        CloseDocument(*m_docs.back().doc);
}

QString CDocManager::GetTitle(const CDocumentBase& doc) const {
    const Entry* e = Find(doc);
    return e ? e->title : QString();
}

QWidget* CDocManager::GetFrame(const CDocumentBase& doc) const {
    const Entry* e = Find(doc);
    return e ? e->frame.data() : nullptr;
}

std::vector<CDocumentBase*> CDocManager::Documents() const {
    std::vector<CDocumentBase*> docs;
    for (const Entry& e : m_docs)
        docs.push_back(e.doc.get());
    return docs;
}
