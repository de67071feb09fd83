#include "platform/DocumentBase.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/ByteArchive.h"
#include "platform/SafeFile.h"

namespace {

class StandardErrorMessages : public CDocumentMessages {
public:
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

StandardErrorMessages g_standardErrorMessages;
CDocumentMessages* g_pMessages = nullptr;

} // namespace

void SetDocumentMessages(CDocumentMessages* sink) {
    g_pMessages = sink;
}

CDocumentMessages& DocumentMessages() {
    return g_pMessages ? *g_pMessages : static_cast<CDocumentMessages&>(g_standardErrorMessages);
}

CViewBase::~CViewBase() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CDocumentBase::~CDocumentBase() {
    for (CViewBase* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocumentBase::AddView(CViewBase* view) {
    if (!view || view->m_pDocument == this)
        return;
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocumentBase::RemoveView(CViewBase* view) {
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocumentBase::UpdateAllViews(CViewBase* sender, long hint, const Rect* hintRect) {
    // A view may drop itself from the list while it updates.
    const std::vector<CViewBase*> views = m_views;
    for (CViewBase* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintRect);
}

void CDocumentBase::MaximizeFirstViewFrame() {
    if (CViewBase* view = GetFirstView())
        view->MaximizeFrame();
}

void CDocumentBase::ReportMessage(const std::string& text) const {
    (m_pMessages ? *m_pMessages : DocumentMessages()).ShowMessage(text);
}

bool CDocumentBase::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocumentBase::LoadArchive(CByteArchive& ar, const std::string& path) {
    DeleteContents();
    try {
        Serialize(ar);
    } catch (const CArchiveException&) {
        DeleteContents();
        ReportFileMessage(kMsgBadFormat, path, std::string());
        return false;
    } catch (const std::bad_alloc&) {
        // A map too large for the memory left: the file may be sound, so not "Unexpected file
        // format.".
        DeleteContents();
        ReportFileMessage(kMsgFailedToOpen, path, std::strerror(ENOMEM));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocumentBase::ReportFileMessage(const std::string& text, const std::string& path,
                                      const std::string& reason) const {
    (m_pMessages ? *m_pMessages : DocumentMessages()).ShowFileMessage(text, path, reason);
}

bool CDocumentBase::OnOpenDocument(const std::string& path) {
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream) {
        ReportFileMessage(kMsgFailedToOpen, path, std::strerror(errno));
        return false;
    }
    CByteArchive ar(stream, CByteArchive::load);
    const bool ok = LoadArchive(ar, path);
    std::fclose(stream);
    return ok;
}

bool CDocumentBase::CanSaveInPlace(const std::string& path) {
    const SaveTarget target = CheckSaveTarget(path);
    return target == SaveTarget::Missing || target == SaveTarget::Writable;
}

bool CDocumentBase::OnSaveDocument(const std::string& path) {
    CSafeFileWriter file;
    int err = 0;
    if (file.Open(path)) {
        // A map of 128 x 128 cells is about 80 KB: the writer's buffer takes it in a few blocks.
        CByteArchive ar(file.Stream(), CByteArchive::store);
        try {
            Serialize(ar);
            err = ar.WriteErrno();
        } catch (const CArchiveException&) {
            err = EIO;
        }
        if (file.Commit(err)) {
            SetModifiedFlag(false);
            return true;
        }
    }
    ReportFileMessage(file.Error() == ENOSPC ? kMsgDiskFull : kMsgFailedToSave, path,
                      file.Reason());
    return false;
}
