#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "MountedArchive.h"
#include "document/Palette.h"
#include "platform/LogPalette.h"

namespace {

// A palette file whose every triple is distinct and whose unused ends hold colours that must
// not show through.
packer::Bytes PaletteFile() {
    packer::Bytes file(768);
    for (unsigned i = 0; i < 256; ++i) {
        file[3 * i] = uint8_t(i % 64);
        file[3 * i + 1] = uint8_t((i * 7) % 64);
        file[3 * i + 2] = uint8_t(63 - i % 64);
    }
    file[3 * 10] = 63; // 63 gives 252
    file[3 * 10 + 1] = 0;
    file[3 * 10 + 2] = 1;
    return file;
}

struct Built {
    std::array<ColorQuad, 256> table{};
    CLogPalette palette;
    std::array<PaletteEntry, 256> entries{};
};

void Build(Built& b, const packer::Bytes& file, packer::Method method = packer::Method::Stored) {
    packer::ArchiveBuilder builder(1000);
    builder.Add(kPaletteFile, file, method);
    MountedArchive archive(builder);
    BuildPalette(b.table.data(), b.palette);
    b.palette.GetEntries(0, 256, b.entries.data());
}

bool SameColour(const ColorQuad& q, const PaletteEntry& e) {
    return q.red == e.red && q.green == e.green && q.blue == e.blue && q.reserved == 0;
}

TEST(Palette, GameColoursAreTheFileTimesFourAndTheEndsAreStatic) {
    for (packer::Method method : {packer::Method::Stored, packer::Method::Lzss}) {
        Built b;
        const packer::Bytes file = PaletteFile();
        Build(b, file, method);
        ASSERT_TRUE(b.palette.IsCreated());
        EXPECT_EQ(b.palette.Version(), 0x300);

        struct Want {
            unsigned index;
            uint8_t red, green, blue;
        };
        const Want want[] = {
            {10, 252, 0, 4},                          // 63 gives 252, 0 stays 0
            {0, 0, 0, 0},         {9, 166, 202, 240}, // static, whatever the file holds
            {246, 255, 251, 240}, {255, 255, 255, 255},
        };
        for (const Want& w : want) {
            const PaletteEntry& e = b.entries[w.index];
            EXPECT_EQ(e.red, w.red) << w.index;
            EXPECT_EQ(e.green, w.green) << w.index;
            EXPECT_EQ(e.blue, w.blue) << w.index;
        }
        for (unsigned i = 0; i < 256; ++i) {
            const PaletteEntry& e = b.entries[i];
            const bool game = i >= 10 && i <= 245;
            EXPECT_EQ(e.flags, game ? PC_RESERVED : PC_NOCOLLAPSE) << i;
            if (game) {
                EXPECT_EQ(e.red, uint8_t(file[3 * i] << 2)) << i;
                EXPECT_EQ(e.green, uint8_t(file[3 * i + 1] << 2)) << i;
                EXPECT_EQ(e.blue, uint8_t(file[3 * i + 2] << 2)) << i;
            }
            EXPECT_TRUE(SameColour(b.table[i], e)) << i;
        }
    }
}

TEST(PaletteDeathTest, ShortPaletteIsADataFileError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (size_t size : {size_t(0), size_t(767)}) {
        packer::Bytes file = PaletteFile();
        file.resize(size);
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                Built b;
                Build(b, file);
            },
            ::testing::ExitedWithCode(1), "\nERROR:\n\ndata file error\n\n")
            << size << " bytes";
    }
}

TEST(Palette, BytesPastTheLastColourAreIgnored) {
    Built exact, longer;
    Build(exact, PaletteFile());
    packer::Bytes file = PaletteFile();
    file.insert(file.end(), 32, 0x3F);
    Build(longer, file);
    for (unsigned i = 0; i < 256; ++i)
        EXPECT_TRUE(SameColour(longer.table[i], exact.entries[i])) << i;
}

// A palette with a distinct colour in every entry, the game range reserved for animation.
void MakeCycling(CLogPalette& palette, std::array<ColorQuad, 256>& table) {
    PaletteEntry entries[256];
    for (unsigned i = 0; i < 256; ++i) {
        entries[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3),
                      i >= 10 && i <= 245 ? PC_RESERVED : PC_NOCOLLAPSE};
        table[i] = {entries[i].blue, entries[i].green, entries[i].red, 0};
    }
    ASSERT_TRUE(palette.Create(0x300, entries));
}

std::array<PaletteEntry, 256> Entries(const CLogPalette& p) {
    std::array<PaletteEntry, 256> out{};
    p.GetEntries(0, 256, out.data());
    return out;
}

TEST(Palette, OneCycleStepTurnsBothRangesUpByOne) {
    CLogPalette palette;
    std::array<ColorQuad, 256> table{};
    MakeCycling(palette, table);
    const auto before = Entries(palette);
    const auto tableBefore = table;
    CycleColors(palette, table.data());
    const auto after = Entries(palette);

    for (unsigned i = 0; i < 256; ++i) {
        unsigned from = i; // where entry i's new colour was before
        if (i >= 38 && i <= 47)
            from = i == 38 ? 47 : i - 1;
        else if (i >= 48 && i <= 55)
            from = i == 48 ? 55 : i - 1;
        EXPECT_EQ(after[i].red, before[from].red) << i;
        EXPECT_EQ(after[i].green, before[from].green) << i;
        EXPECT_EQ(after[i].blue, before[from].blue) << i;
        EXPECT_EQ(after[i].flags, before[i].flags) << i;
        if (i >= 38 && i <= 55)
            EXPECT_TRUE(SameColour(table[i], after[i])) << i;
        else
            EXPECT_EQ(0, std::memcmp(&table[i], &tableBefore[i], sizeof(ColorQuad))) << i;
    }
}

TEST(Palette, RangesComeBackAfterTheirLengthAndAllAfterForty) {
    CLogPalette palette;
    std::array<ColorQuad, 256> table{};
    MakeCycling(palette, table);
    const auto start = Entries(palette);
    const auto tableStart = table;
    auto same = [&](unsigned first, unsigned last) {
        const auto now = Entries(palette);
        for (unsigned i = first; i <= last; ++i)
            if (now[i].red != start[i].red || std::memcmp(&table[i], &tableStart[i], 4) != 0)
                return false;
        return true;
    };
    for (int step = 1; step <= 40; ++step) {
        CycleColors(palette, table.data());
        EXPECT_EQ(same(38, 47), step % 10 == 0) << step;
        EXPECT_EQ(same(48, 55), step % 8 == 0) << step;
    }
    EXPECT_TRUE(same(0, 255));
}

TEST(LogPalette, CreateOnceAndClipEveryRange) {
    CLogPalette p;
    PaletteEntry e[256] = {};
    EXPECT_EQ(p.GetEntries(0, 4, e), 0u); // nothing to read before it exists
    for (unsigned i = 0; i < 256; ++i)
        e[i] = {uint8_t(i), 0, 0, i < 128 ? PC_RESERVED : PC_NOCOLLAPSE};
    ASSERT_TRUE(p.Create(0x300, e));
    EXPECT_FALSE(p.Create(0x300, e));

    struct Case {
        unsigned start, count, handled;
    };
    const Case cases[] = {{0, 256, 256}, {250, 10, 6}, {255, 1, 1},          {256, 1, 0},
                          {10, 0, 0},    {1000, 5, 0}, {3, 0xFFFFFFFFu, 253}};
    PaletteEntry out[256];
    PaletteEntry in[256];
    for (const Case& c : cases) {
        EXPECT_EQ(p.GetEntries(c.start, c.count, out), c.handled) << c.start;
        // Each entry animated with its own colour, so that nothing changes yet.
        EXPECT_EQ(p.AnimateEntries(c.start, c.count, e + std::min(c.start, 256u)), c.handled)
            << c.start;
    }

    // Animation changes reserved entries only and keeps their flags.
    for (unsigned i = 0; i < 256; ++i)
        in[i] = {0, 77, 0, 0};
    p.AnimateEntries(120, 16, in);
    p.GetEntries(0, 256, out);
    for (unsigned i = 0; i < 256; ++i) {
        const bool changed = i >= 120 && i < 128;
        EXPECT_EQ(out[i].green, changed ? 77 : 0) << i;
        EXPECT_EQ(out[i].red, changed ? 0 : i) << i;
        EXPECT_EQ(out[i].flags, i < 128 ? PC_RESERVED : PC_NOCOLLAPSE) << i;
    }
}

} // namespace
