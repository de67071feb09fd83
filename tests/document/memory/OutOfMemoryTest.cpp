// A map whose per-cell arrays cannot be allocated: the new and open flows report the document
// machinery's message, leave the document empty and return false, whichever array fails.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>

#include "document/DocumentTestSupport.h"

namespace {

// Allocations of at least this many bytes are the per-cell arrays of the large maps below;
// nothing else the tests do asks for as much.
constexpr size_t kLarge = 1 << 20;
// The large allocation that fails next, counted from 0; -1 lets every allocation through.
int g_failAt = -1;
int g_large = 0;

void* Allocate(size_t n) {
    if (n >= kLarge && g_failAt >= 0 && g_large++ == g_failAt)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t n) {
    return Allocate(n);
}
void* operator new[](size_t n) {
    return Allocate(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

class FailingAllocation {
public:
    explicit FailingAllocation(int at) {
        g_large = 0;
        g_failAt = at;
    }
    ~FailingAllocation() { g_failAt = -1; }
    // How many large allocations were asked for while armed.
    int Seen() const { return g_large; }
};

// For each of the five large allocations of the flow in turn: that one fails, the flow reports
// the message and returns false, the views hear nothing and the document is left empty; the same
// flow then succeeds on the same document.
void ExpectEachArrayRefusedCleanly(const std::function<bool(CKromeditDoc&)>& flow,
                                   const std::string& message) {
    for (int at = 0; at < 5; ++at) {
        SCOPED_TRACE(testing::Message() << "large allocation " << at << " fails");
        CKromeditDoc doc;
        CapturedMessages messages;
        doc.SetMessages(&messages);
        RecordingView view;
        doc.AddView(&view);
        {
            FailingAllocation failing(at);
            EXPECT_FALSE(flow(doc));
            EXPECT_EQ(failing.Seen(), at + 1);
        }
        EXPECT_EQ(messages.texts, std::vector<std::string>{message});
        EXPECT_TRUE(view.updates.empty());
        EXPECT_EQ(view.maximized, 0);
        ExpectNoMap(doc);
        ASSERT_TRUE(flow(doc));
        EXPECT_EQ(messages.texts.size(), 1u);
    }
}

class OutOfMemory : public DocumentTest {};

TEST_F(OutOfMemory, NewMapReportsFailedToCreateWhicheverArrayFails) {
    ExpectEachArrayRefusedCleanly(
        [](CKromeditDoc& doc) { return doc.NewMap(kMaxMapSize, kMaxMapSize); },
        "Failed to create empty document.");
}

TEST_F(OutOfMemory, OpenReportsFailedToOpenWhicheverArrayFails) {
    const fs::path path =
        fs::temp_directory_path() / ("kromedit-nomem-" + std::to_string(::getpid()) + ".vv4");
    {
        CKromeditDoc large;
        FillMap(large, kMaxMapSize, kMaxMapSize);
        large.AddUnit(3, 3, 0, 1);
        ASSERT_TRUE(large.OnSaveDocument(path.string()));
    }
    // the three matrices of the file, then the undo copy and the marks
    ExpectEachArrayRefusedCleanly(
        [&](CKromeditDoc& doc) {
            return doc.OnOpenDocument(path.string()) && doc.m_units.GetSize() == 1;
        },
        "Failed to open document.");
    fs::remove(path);
}

} // namespace
