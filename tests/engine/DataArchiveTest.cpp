// Archive list rules, entry reading and every fatal error of a bad archive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "EngineTestSupport.h"
#include "engine/DataArchive.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/Heap.h"

using packer::ArchiveBuilder;
using packer::Method;

namespace {

class DataArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }
};

Bytes Tagged(uint8_t tag, size_t size = 16) {
    Bytes b(size, tag);
    b[0] = tag;
    return b;
}

Bytes Load(uint16_t fileNumber) {
    uint32_t size = DataEntrySize(fileNumber);
    auto* p = static_cast<uint8_t*>(ReadDataEntry(nullptr, 0));
    Bytes out(p, p + size);
    EXPECT_EQ(GuardedSize(p), size);
    EXPECT_EQ(RemainingEntrySize(), 0u);
    GuardedFree(p);
    return out;
}

uint32_t Word(uint32_t size, uint32_t method) {
    return size | (method << 29);
}

TEST_F(DataArchiveTest, StoredAndPackedEntriesReadBackWhole) {
    Bytes tiles = TileLikeData(50000, 1);
    Bytes noise = RandomBytes(3000, 2);
    ArchiveBuilder b(1000);
    b.Add(1000, tiles, Method::Lzss);
    b.Add(1001, noise, Method::Stored);
    b.Add(1002, noise, Method::Lzss);
    b.Add(1003, {}, Method::Lzss);
    b.Add(1004, {}, Method::Stored);
    OpenArchiveBytes(b.Build());

    EXPECT_EQ(Load(1000), tiles);
    EXPECT_EQ(Load(1001), noise);
    EXPECT_EQ(Load(1002), noise);
    EXPECT_EQ(Load(1003), Bytes{});
    EXPECT_EQ(Load(1004), Bytes{});
    // Any order, any time: the previous entry is simply abandoned.
    Bytes head(10);
    DataEntrySize(1000);
    ReadDataEntry(head.data(), 10);
    EXPECT_EQ(Load(1001), noise);
}

TEST_F(DataArchiveTest, PiecesGiveTheSameBytesAsAWholeRead) {
    Bytes periodic;
    for (int i = 0; i < 12000; ++i)
        periodic.push_back(uint8_t(i % 4093 < 3000 ? i % 5 : i % 251)); // close and far sources
    for (const Bytes& data : {TileLikeData(20000, 3), periodic})
        for (Method method : {Method::Stored, Method::Lzss}) {
            ResetEngine();
            ArchiveBuilder b(10);
            b.Add(10, data, method);
            OpenArchiveBytes(b.Build());
            for (uint32_t piece : {1u, 7u, 18u, 19u, 4096u, 5000u}) {
                ASSERT_EQ(DataEntrySize(10), data.size());
                Bytes got(data.size());
                uint32_t done = 0;
                uint32_t step = 1;
                while (done < data.size()) {
                    uint32_t n =
                        std::min<uint32_t>(step == 2 ? piece : step, uint32_t(data.size()) - done);
                    ReadDataEntry(got.data() + done, n);
                    done += n;
                    EXPECT_EQ(RemainingEntrySize(), data.size() - done);
                    step = step == 1 ? 7 : 2;
                }
                EXPECT_EQ(got, data) << "method " << int(method) << " piece " << piece;
            }
        }
}

TEST_F(DataArchiveTest, SkipKeepsTheFollowingBytesExact) {
    Bytes data = TileLikeData(9000, 4);
    for (Method method : {Method::Stored, Method::Lzss}) {
        ResetEngine();
        ArchiveBuilder b(0);
        b.Add(0, data, method);
        OpenArchiveBytes(b.Build());
        DataEntrySize(0);
        SkipDataEntry(4101);
        EXPECT_EQ(RemainingEntrySize(), data.size() - 4101) << int(method);
        SkipDataEntry(0);
        EXPECT_EQ(RemainingEntrySize(), data.size() - 4101) << int(method);
        Bytes rest(data.size() - 4101);
        ReadDataEntry(rest.data(), uint32_t(rest.size()));
        EXPECT_EQ(rest, Bytes(data.begin() + 4101, data.end())) << int(method);
        EXPECT_EQ(RemainingEntrySize(), 0u) << int(method);
    }
}

// What a child reads of one entry (whole, in pieces, with skips), or the fatal message it ends in.
std::string ReadInChild(const Bytes& archive, bool mapped, uint16_t fileNumber, int mode) {
    ChildResult r = RunInChild([&] {
        SetDataArchiveMapping(mapped);
        OpenDataArchive(StreamOf(archive));
        const uint32_t size = DataEntrySize(fileNumber);
        Bytes got(size);
        uint32_t done = 0, step = 0;
        while (done < size) {
            const uint32_t n = std::min<uint32_t>(mode == 0 ? size : 1 + step % 300, size - done);
            if (mode == 2 && step % 2 == 1)
                SkipDataEntry(n);
            else
                ReadDataEntry(got.data() + done, n);
            done += n;
            step = step * 7 + 5;
        }
        std::fwrite(got.data(), 1, got.size(), stdout);
    });
    return std::to_string(r.exitCode) + ":" + r.out;
}

// An archive file is read through a mapping of it, any other stream through its reads: every
// entry, whole or in pieces, good or cut short, reads the same either way.
TEST_F(DataArchiveTest, AMappedFileReadsAsItsStreamWould) {
    const Bytes tiles = TileLikeData(30000, 5), noise = RandomBytes(5000, 6);
    ArchiveBuilder b(100);
    b.Add(100, tiles, Method::Lzss);
    b.Add(101, noise, Method::Stored);
    b.Add(102, noise, Method::Lzss);
    b.Add(103, {}, Method::Lzss);
    b.Add(104, tiles, Method::Stored);
    b.Add(105, TileLikeData(9000, 9), Method::Lzss);
    const Bytes whole = b.Build();
    struct Case {
        const char* name;
        Bytes archive;
    };
    const Case cases[] = {
        {"whole", whole},
        {"the last entry cut short", Bytes(whole.begin(), whole.end() - 700)},
        {"cut inside the third entry", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
        {"cut in the offset table's first entry", Bytes(whole.begin(), whole.begin() + 40)},
    };
    for (const Case& c : cases)
        for (uint16_t fileNumber = 99; fileNumber <= 106; ++fileNumber)
            for (int mode = 0; mode < 3; ++mode) {
                const std::string mapped = ReadInChild(c.archive, true, fileNumber, mode);
                EXPECT_EQ(mapped, ReadInChild(c.archive, false, fileNumber, mode))
                    << c.name << ", file " << fileNumber << ", mode " << mode;
                if (std::string(c.name) == "whole" && fileNumber == 100 && mode == 1) {
                    EXPECT_EQ(mapped, "0:" + std::string(tiles.begin(), tiles.end()));
                }
            }
}

// A file cut short or grown while the program runs reads as its stream does now, never past the
// end of what was mapped.
TEST_F(DataArchiveTest, AnArchiveFileThatChangesSizeReadsAsItIsNow) {
    // The second packs to far more than the cut, so the cut stays inside it.
    const Bytes first = TileLikeData(20000, 7), second = RandomBytes(20000, 8);
    ArchiveBuilder b(1);
    b.Add(1, first, Method::Lzss);
    b.Add(2, second, Method::Lzss);
    const Bytes bytes = b.Build();
    for (bool cut : {true, false}) {
        ChildResult r = RunInChild([&] {
            FILE* f = StreamOf(bytes);
            OpenDataArchive(f);
            std::printf("%d;", int(Load(1) == first));
            const int fd = fileno(f);
            if (cut ? ftruncate(fd, off_t(bytes.size() - 4096)) != 0
                    : pwrite(fd, "tail", 4, off_t(bytes.size())) != 4)
                std::printf("no change;");
            std::printf("%d;", int(Load(1) == first));
            std::printf("%d;", int(Load(2) == second));
        });
        EXPECT_EQ(r.exitCode, cut ? 1 : 0);
        EXPECT_EQ(r.out, cut ? "1;1;" + FatalText("data file error") : "1;1;1;");
    }
}

TEST_F(DataArchiveTest, ListOrderDecidesWhichArchiveServesANumber) {
    struct Case {
        uint16_t fileNumber;
        uint8_t tag;
    };
    // Opened in this order: first 1000 (tag 1), first 500 (tag 2), first 1000 again (tag 3),
    // first 2000 (tag 4).
    ArchiveBuilder a1(1000), a2(500), a3(1000), a4(2000);
    a1.Add(1000, Tagged(1));
    a1.Add(1299, Tagged(1));
    a2.Add(500, Tagged(2));
    a2.Add(520, Tagged(2));
    a3.Add(1000, Tagged(3));
    a3.Add(1001, Tagged(3));
    a4.Add(2000, Tagged(4));
    for (auto* a : {&a1, &a2, &a3, &a4})
        OpenArchiveBytes(a->Build());
    for (Case c : {Case{1000, 1}, Case{1299, 1}, Case{500, 2}, Case{520, 2}, Case{2000, 4}})
        EXPECT_EQ(Load(c.fileNumber)[0], c.tag) << c.fileNumber;
    // Asked without a fatal error, by the same rule: 1001 is in the third archive, which the
    // first hides; 1300 lies past the first's range.
    for (uint16_t n : {1000, 1299, 500, 520, 2000})
        EXPECT_TRUE(HasDataEntry(n)) << n;
    for (uint16_t n : {1001, 1300, 499, 521, 2001})
        EXPECT_FALSE(HasDataEntry(n)) << n;
}

TEST_F(DataArchiveTest, ZeroByteReadGivesAnEmptyBlock) {
    ArchiveBuilder b(7);
    b.Add(7, Tagged(9, 4));
    OpenArchiveBytes(b.Build());
    Bytes all(4);
    DataEntrySize(7);
    ReadDataEntry(all.data(), 4);
    void* empty = ReadDataEntry(nullptr, 0);
    EXPECT_EQ(GuardedSize(empty), 0u);
    GuardedFree(empty);
}

TEST_F(DataArchiveTest, CloseEmptiesTheList) {
    ArchiveBuilder b(7);
    b.Add(7, Tagged(9, 4));
    OpenArchiveBytes(b.Build());
    CloseDataArchives(0);
    ChildResult r = RunInChild([] { DataEntrySize(7); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, FatalText("File number 7 not found\n"));
}

struct FatalCase {
    const char* name;
    std::function<void()> action;
    std::string message;
};

Bytes OneArchive(uint16_t first, uint16_t fileNumber, uint32_t word, const Bytes& body,
                 uint16_t count = 0) {
    ArchiveBuilder b(first);
    b.AddRaw(fileNumber, word, body);
    b.SetEntryCount(count);
    return b.Build();
}

TEST_F(DataArchiveTest, BadArchivesStopWithTheirMessages) {
    ArchiveBuilder spaced(1000);
    spaced.Add(1000, Tagged(1));
    spaced.Add(1299, Tagged(1));
    Bytes spacedBytes = spaced.Build();
    ArchiveBuilder low(100);
    low.Add(100, Tagged(2));
    Bytes lowBytes = low.Build();
    Bytes good = OneArchive(5, 5, Word(8, 0), Bytes(8, 1));
    Bytes truncatedHeader(good.begin(), good.begin() + 7);
    Bytes truncatedTable(good.begin(), good.begin() + 10);
    Bytes truncatedWord(good.begin(), good.begin() + 14);
    Bytes truncatedStored(good.begin(), good.end() - 1);
    Bytes packed = packer::LzssEncode(TileLikeData(3000, 5));
    Bytes truncatedPacked =
        OneArchive(5, 5, Word(3000, 1), Bytes(packed.begin(), packed.end() - 1));

    const FatalCase cases[] = {
        {"number past the entry count, though a lower archive holds it",
         [&] {
             OpenArchiveBytes(lowBytes);
             OpenArchiveBytes(spacedBytes);
             Load(1299);
             std::printf("1299 ok;");
             Load(1300);
         },
         "1299 ok;" + FatalText("File number 1300 not found\n")},
        {"number below every archive",
         [&] {
             OpenArchiveBytes(spacedBytes);
             Load(999);
         },
         FatalText("File number 999 not found\n")},
        {"absent entry",
         [&] {
             OpenArchiveBytes(spacedBytes);
             Load(1001);
         },
         FatalText("demo failure 1001")},
        {"wrong signature", [&] { OpenArchiveBytes(ArchiveBuilder(1, 25).Build()); },
         FatalText("data file signature 25 does not match the expected signature 24")},
        {"no signature set yet",
         [&] {
             SetExpectedSignature(0xFFFFFFFFu);
             OpenArchiveBytes(spacedBytes);
         },
         FatalText("data file signature 24 does not match the expected signature 4294967295")},
        {"header cut short", [&] { OpenArchiveBytes(truncatedHeader); },
         FatalText("data file error")},
        {"offset table cut short", [&] { OpenArchiveBytes(truncatedTable); },
         FatalText("data file error")},
        {"entry word cut short",
         [&] {
             OpenArchiveBytes(truncatedWord);
             DataEntrySize(5);
         },
         FatalText("data file error")},
        {"stored data end early",
         [&] {
             OpenArchiveBytes(truncatedStored);
             Load(5);
         },
         FatalText("data file error")},
        {"packed data end early",
         [&] {
             OpenArchiveBytes(truncatedPacked);
             Load(5);
         },
         FatalText("data file error")},
        {"read past the unpacked size",
         [&] {
             OpenArchiveBytes(good);
             DataEntrySize(5);
             Bytes buf(9);
             ReadDataEntry(buf.data(), 5);
             std::printf("5 ok;");
             ReadDataEntry(buf.data(), 4);
         },
         "5 ok;" + FatalText("data file error")},
        {"skip past the unpacked size",
         [&] {
             OpenArchiveBytes(good);
             DataEntrySize(5);
             SkipDataEntry(9);
         },
         FatalText("data file error")},
        {"read with no entry current", [&] { ReadDataEntry(nullptr, 1); },
         FatalText("data file error")},
        {"method 2 has an empty slot",
         [&] {
             OpenArchiveBytes(OneArchive(5, 6, Word(4, 2), Bytes(4, 0)));
             DataEntrySize(6);
         },
         FatalText("unpack method 2 of file number 6 is not available")},
        {"method 7 is beyond the table",
         [&] {
             OpenArchiveBytes(OneArchive(5, 5, Word(4, 7), Bytes(4, 0)));
             DataEntrySize(5);
         },
         FatalText("unpack method 7 of file number 5 is not available")},
    };
    for (const FatalCase& c : cases) {
        ChildResult r = RunInChild(c.action);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, c.message) << c.name;
    }
}

void ReportStreamAndExit() {
    std::printf("current stream %s", CurrentDataStream() ? "open" : "closed");
    std::fflush(stdout);
    _exit(1);
}

TEST_F(DataArchiveTest, FatalErrorClosesTheArchivesThroughTheExitCallback) {
    ArchiveBuilder b(1);
    b.Add(1, Tagged(1));
    ChildResult r = RunInChild([&] {
        OpenArchiveBytes(b.Build());
        OpenArchiveBytes(b.Build());
        // Stored once however many archives are open.
        std::printf("%u;", unsigned(AddExitCallback(CloseDataArchives)));
        Load(1);
        SetFatalExitHook(ReportStreamAndExit);
        Load(2);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "0;" + FatalText("File number 2 not found\n") + "current stream closed");
}

} // namespace
