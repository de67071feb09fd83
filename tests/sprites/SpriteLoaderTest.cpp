#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "MountedArchive.h"
#include "SpriteBytes.h"
#include "engine/Heap.h"
#include "engine/Sprites.h"

using namespace spritetest;

namespace {

uint32_t Get32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// Frames with their own data blocks 0..n-1, one per record, tagged so each block differs.
SpriteLayout OwnFrames(unsigned n, unsigned extraBlocks) {
    SpriteLayout layout = PlainSprite(n + extraBlocks, 4, 3, 10);
    layout.boxWidth = 9;
    layout.boxHeight = 7;
    layout.records.resize(n);
    return layout;
}

struct KeepCase {
    const char* name;
    SpriteLayout layout;
    unsigned k;
    unsigned keptBlocks; // the kept data are blocks 0 .. keptBlocks - 1
};

std::vector<KeepCase> KeepCases() {
    std::vector<KeepCase> cases;
    {
        // Records 5..9 reuse the first five blocks; record 10 brings block 5; block 6 follows.
        SpriteLayout s = OwnFrames(5, 2);
        for (unsigned data : {4u, 3u, 2u, 1u, 0u})
            s.records.push_back({0, 0, 4, 3, data});
        s.records.push_back({0, 0, 4, 3, 5});
        s.records.push_back({0, 0, 4, 3, 6});
        cases.push_back({"five facings then a new frame", s, 5, 5});
    }
    cases.push_back({"single record keeps the rest", OwnFrames(1, 1), 1, 2});
    {
        SpriteLayout s = OwnFrames(1, 1);
        s.records.push_back({0, 0, 4, 3, 0});
        s.records.push_back({0, 0, 4, 3, 0});
        cases.push_back({"later records all shared", s, 1, 2});
    }
    {
        SpriteLayout s = OwnFrames(5, 1);
        s.records.push_back({0, 0, 4, 3, 2});
        cases.push_back({"five facings, one shared record", s, 5, 6});
    }
    cases.push_back({"first of five", OwnFrames(5, 0), 1, 1});
    {
        // The end is the first new record's offset, even when it skips a block.
        SpriteLayout s = OwnFrames(2, 3);
        s.records.push_back({0, 0, 4, 3, 1});
        s.records.push_back({0, 0, 4, 3, 3});
        s.records.push_back({0, 0, 4, 3, 2});
        cases.push_back({"new record skips a block", s, 2, 3});
    }
    return cases;
}

class SpriteLoader : public ::testing::TestWithParam<packer::Method> {};

TEST_P(SpriteLoader, KeepsTheFirstFramesAndTheirData) {
    const std::vector<KeepCase> cases = KeepCases();
    packer::ArchiveBuilder builder(1100);
    for (size_t i = 0; i < cases.size(); ++i)
        builder.Add(uint16_t(1100 + i), BuildSprite(cases[i].layout), GetParam());
    MountedArchive archive(builder);

    for (size_t i = 0; i < cases.size(); ++i) {
        const KeepCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const Bytes entry = BuildSprite(c.layout);
        const uint32_t start = DataOffset(c.layout, 0);
        const uint32_t end = DataOffset(c.layout, c.keptBlocks);
        const uint32_t records = 4 + 8 * c.k;

        auto* block = static_cast<uint8_t*>(LoadSpriteFrames(uint16_t(1100 + i), c.k));
        ASSERT_EQ(GuardedSize(block), records + (end - start));
        EXPECT_EQ(block[0] | block[1] << 8, int(c.k));
        EXPECT_EQ(block[2], c.layout.boxWidth);
        EXPECT_EQ(block[3], c.layout.boxHeight);
        EXPECT_EQ(0, std::memcmp(block + records, entry.data() + start, end - start));
        for (unsigned j = 0; j < c.k; ++j) {
            const uint8_t* rec = block + 4 + 8 * j;
            EXPECT_EQ(0, std::memcmp(rec, entry.data() + 4 + 8 * j, 4));
            EXPECT_EQ(Get32(rec + 4),
                      DataOffset(c.layout, c.layout.records[j].data) - start + records);
        }
        GuardedFree(block);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, SpriteLoader,
                         ::testing::Values(packer::Method::Stored, packer::Method::Lzss),
                         [](const auto& info) {
                             return info.param == packer::Method::Lzss ? "Lzss" : "Stored";
                         });

TEST(SpriteLoaderFrames, GetSpriteFrameGivesTheRecordAndItsImage) {
    SpriteLayout s;
    s.boxWidth = 20;
    s.boxHeight = 10;
    const Image a = {{1, kClear, 2}, {kClear, 3, kClear}};
    const Image b = {{4, 5}, {kClear, 6}, {7, kClear}};
    s.data = {EncodeFrame(a), EncodeFrame(b)};
    s.records = {{2, 3, 3, 2, 0}, {5, 1, 2, 3, 1}, {5, 1, 2, 3, 0}};
    packer::ArchiveBuilder builder(1100);
    builder.Add(1100, BuildSprite(s));
    MountedArchive archive(builder);

    void* sprite = LoadSpriteFrames(1100, 2);
    struct Want {
        uint8_t x, y;
        const Image* image;
    };
    const Want want[] = {{2, 3, &a}, {5, 1, &b}};
    for (unsigned i = 0; i < 2; ++i) {
        int boxW = 0, boxH = 0;
        const SpriteFrame f = GetSpriteFrame(sprite, i, &boxW, &boxH);
        const Image& image = *want[i].image;
        EXPECT_EQ(boxW, 20);
        EXPECT_EQ(boxH, 10);
        EXPECT_EQ(f.x, want[i].x);
        EXPECT_EQ(f.y, want[i].y);
        ASSERT_EQ(f.width, image[0].size());
        ASSERT_EQ(f.height, image.size());
        for (unsigned r = 0; r < image.size(); ++r) {
            const uint8_t* row = f.data + (f.data[2 * r] | f.data[2 * r + 1] << 8);
            EXPECT_EQ(DecodeRow(row, f.width), image[r]) << "frame " << i << " row " << r;
        }
    }
    GuardedFree(sprite);
    EXPECT_EQ(LoadSpriteFrames(0xFFFF, 5), nullptr);
}

// A sound two-frame sprite to spoil one byte at a time.
SpriteLayout TwoFrames() {
    SpriteLayout s;
    s.boxWidth = 8;
    s.boxHeight = 8;
    s.data = {EncodeFrame({{1, 2, kClear, 3}, {kClear, kClear, 4, 5}}),
              EncodeFrame({{6, kClear, kClear, 7}, {8, 9, 10, 11}})};
    s.records = {{0, 0, 4, 2, 0}, {0, 0, 4, 2, 1}};
    return s;
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

struct BadCase {
    const char* name;
    Bytes entry;
    unsigned k;
};

std::vector<BadCase> BadCases() {
    const SpriteLayout good = TwoFrames();
    const Bytes base = BuildSprite(good);
    const uint32_t frame0 = DataOffset(good, 0), frame1 = DataOffset(good, 1);
    std::vector<BadCase> cases;
    auto spoiled = [&](const char* name, unsigned k, auto change) {
        Bytes b = base;
        change(b);
        cases.push_back({name, b, k});
    };
    spoiled("zero-length opaque run", 2, [&](Bytes& b) { b[frame1 + 4] = 0x00; });
    spoiled("row ends before its width", 2, [&](Bytes& b) { b.resize(b.size() - 3); });
    // The last row (one opaque run of 4) cut to runs that end exactly with the entry, 2 short.
    spoiled("transparent run ends the entry short of the width", 2, [&](Bytes& b) {
        b.resize(b.size() - 5);
        b.push_back(0x82);
    });
    spoiled("opaque run ends the entry short of the width", 2, [&](Bytes& b) {
        b.resize(b.size() - 2);
        b[b.size() - 3] = 0x02;
    });
    spoiled("row offset outside the data", 2, [&](Bytes& b) { b[frame0 + 3] = 0x7F; });
    spoiled("frame record beyond the data", 2, [&](Bytes& b) { Put32(b, 16, 0x10000); });
    spoiled("frame record inside the header", 2, [&](Bytes& b) { Put32(b, 16, 2); });
    spoiled("fewer frames than asked for", 5, [](Bytes&) {});
    spoiled("data not right after the records", 1, [&](Bytes& b) { Put32(b, 8, frame0 + 2); });
    spoiled("new record before frame 0", 1, [&](Bytes& b) { Put32(b, 16, 4); });
    spoiled("new record past the entry", 1, [&](Bytes& b) { Put32(b, 16, 0x7FFFFFFF); });
    spoiled("records past the entry", 1, [](Bytes& b) { b[0] = 200; });
    cases.push_back({"shorter than a header", Bytes{1, 0}, 1});
    return cases;
}

TEST(SpriteLoaderDeathTest, BadSpriteIsADataFileError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<BadCase> cases = BadCases();
    packer::ArchiveBuilder builder(1100);
    builder.Add(1100, BuildSprite(TwoFrames()));
    for (size_t i = 0; i < cases.size(); ++i)
        builder.Add(uint16_t(1101 + i), cases[i].entry);
    MountedArchive archive(builder);

    // The untouched sprite loads, so each failure below is down to its one change.
    GuardedFree(LoadSpriteFrames(1100, 2));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                LoadSpriteFrames(uint16_t(1101 + i), cases[i].k);
            },
            ::testing::ExitedWithCode(1), "\nERROR:\n\ndata file error\n\n");
    }
}

} // namespace
