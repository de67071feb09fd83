#include "platform/DocumentBase.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ByteArchive.h"

namespace {

constexpr size_t kSaveBufferSize = 1 << 16;

class StandardErrorMessages : public CDocumentMessages {
public:
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

StandardErrorMessages g_standardErrorMessages;
CDocumentMessages* g_pMessages = nullptr;

// Beside the target, so that the rename stays on one file system.
std::string TempPathFor(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return dir + ".kromedit-save-XXXXXX";
}

// The new file gets the mode of the one it replaces, or the usual mode of a new file.
void SetModeOfNewFile(int fd, const std::string& path) {
    struct stat st;
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode);
}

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

bool CDocumentBase::LoadArchive(CByteArchive& ar) {
    DeleteContents();
    try {
        Serialize(ar);
    } catch (const CArchiveException&) {
        DeleteContents();
        ReportMessage(kMsgBadFormat);
        return false;
    } catch (const std::bad_alloc&) {
        // A map too large for the memory left: the file may be sound, so not "Unexpected file
        // format.".
        DeleteContents();
        ReportMessage(kMsgFailedToOpen);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocumentBase::OnOpenDocument(const std::string& path) {
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream) {
        ReportMessage(kMsgFailedToOpen);
        return false;
    }
    CByteArchive ar(stream, CByteArchive::load);
    const bool ok = LoadArchive(ar);
    std::fclose(stream);
    return ok;
}

bool CDocumentBase::OnSaveDocument(const std::string& requestedPath) {
    // Saving through a link replaces the file it points to, not the link.
    std::error_code ec;
    std::string path = requestedPath;
    if (std::filesystem::is_symlink(requestedPath, ec)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(requestedPath, ec);
        if (!ec)
            path = target.string();
    }
    std::string temp = TempPathFor(path);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        ReportMessage(errno == ENOSPC ? kMsgDiskFull : kMsgFailedToSave);
        return false;
    }
    SetModeOfNewFile(fd, path);
    FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        ReportMessage(err == ENOSPC ? kMsgDiskFull : kMsgFailedToSave);
        return false;
    }

    // A map of 128 x 128 cells is about 80 KB: write it in a few large blocks.
    std::setvbuf(stream, nullptr, _IOFBF, kSaveBufferSize);
    int err = 0;
    {
        CByteArchive ar(stream, CByteArchive::store);
        try {
            Serialize(ar);
            err = ar.WriteErrno();
        } catch (const CArchiveException&) {
            err = EIO;
        }
    }
    // Errors of buffered writes show up here at the latest.
    if (err == 0 && std::fflush(stream) != 0)
        err = errno != 0 ? errno : EIO;
    // The data must be on the disk before the rename makes them the file; the times need not.
    if (err == 0 && ::fdatasync(::fileno(stream)) != 0)
        err = errno != 0 ? errno : EIO;
    if (std::fclose(stream) != 0 && err == 0)
        err = errno != 0 ? errno : EIO;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0)
        err = errno != 0 ? errno : EIO;
    if (err != 0) {
        ::unlink(temp.c_str());
        ReportMessage(err == ENOSPC ? kMsgDiskFull : kMsgFailedToSave);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}
