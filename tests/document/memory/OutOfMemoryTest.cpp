// A map whose per-cell arrays cannot be allocated: the new and open flows report the document
// machinery's message, leave the document empty and return false, whichever array fails.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// The five per-cell arrays of a map and its units are all gone.
void ExpectEmpty(const CKromeditDoc& doc) {
    EXPECT_FALSE(doc.HasMap());
    EXPECT_EQ(doc.m_pSquares, nullptr);
    EXPECT_EQ(doc.m_pOil, nullptr);
    EXPECT_EQ(doc.m_pUndoTiles, nullptr);
    EXPECT_EQ(doc.m_pCellMarks, nullptr);
    EXPECT_TRUE(doc.m_units.IsEmpty());
}

class OutOfMemory : public DocumentTest {};

TEST_F(OutOfMemory, NewMapReportsFailedToCreateWhicheverArrayFails) {
    for (int at = 0; at < 5; ++at) {
        CKromeditDoc doc;
        CapturedMessages messages;
        doc.SetMessages(&messages);
        RecordingView view;
        doc.AddView(&view);
        {
            FailingAllocation failing(at);
            EXPECT_FALSE(doc.NewMap(kMaxMapSize, kMaxMapSize)) << "array " << at;
            EXPECT_EQ(failing.Seen(), at + 1);
        }
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to create empty document."});
        EXPECT_TRUE(view.updates.empty());
        EXPECT_EQ(view.maximized, 0);
        ExpectEmpty(doc);
        // The document is sound afterwards.
        ASSERT_TRUE(doc.NewMap(kMaxMapSize, kMaxMapSize));
        EXPECT_EQ(messages.texts.size(), 1u);
    }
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
    for (int at = 0; at < 5; ++at) {
        CKromeditDoc doc;
        CapturedMessages messages;
        doc.SetMessages(&messages);
        RecordingView view;
        doc.AddView(&view);
        {
            FailingAllocation failing(at);
            EXPECT_FALSE(doc.OnOpenDocument(path.string())) << "array " << at;
            EXPECT_EQ(failing.Seen(), at + 1);
        }
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to open document."});
        EXPECT_TRUE(view.updates.empty());
        EXPECT_EQ(view.maximized, 0);
        ExpectEmpty(doc);
        ASSERT_TRUE(doc.OnOpenDocument(path.string()));
        EXPECT_EQ(doc.m_units.GetSize(), 1);
    }
    fs::remove(path);
}

} // namespace
