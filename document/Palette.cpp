#include "document/Palette.h"

#include "engine/DataArchive.h"
#include "engine/FatalError.h"
#include "engine/Heap.h"

namespace {

constexpr unsigned kFileBytes = 768;
constexpr unsigned kFirstGameColour = 10;
constexpr unsigned kLastGameColour = 245;

// The twenty fixed colours of an 8-bit desktop palette, as red, green, blue: entries 0..9, then
// 246..255. With no hardware palette to read them from, these stand in for the system's.
constexpr uint8_t kStaticLow[10][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr uint8_t kStaticHigh[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

constexpr unsigned kCycleFirst = kCycledColorFirst;
constexpr unsigned kCycleSplit = 48; // first entry of the second range
constexpr unsigned kCycleEnd = kCycledColorFirst + kCycledColorCount;

ColorQuad ToQuad(const PaletteEntry& e) {
    return ColorQuad{e.blue, e.green, e.red, 0};
}

} // namespace

void ClearSystemPalette() {}

void BuildPalette(ColorQuad colorTable[256], CLogPalette& palette) {
    uint8_t* file = static_cast<uint8_t*>(LoadDataEntry(kPaletteFile, nullptr));
    // A short palette would leave game colours unread; a longer one has nothing we use beyond.
    if (GuardedSize(file) < kFileBytes)
        FatalError("data file error");
    ClearSystemPalette();

    PaletteEntry entries[CLogPalette::kEntries] = {};
    for (unsigned i = 0; i < 10; ++i) {
        entries[i] = {kStaticLow[i][0], kStaticLow[i][1], kStaticLow[i][2], PC_NOCOLLAPSE};
        entries[246 + i] = {kStaticHigh[i][0], kStaticHigh[i][1], kStaticHigh[i][2], PC_NOCOLLAPSE};
    }
    // The file holds 6-bit components; the shift stays within the byte.
    for (unsigned i = kFirstGameColour; i <= kLastGameColour; ++i) {
        const uint8_t* t = file + 3 * i;
        entries[i] = {static_cast<uint8_t>(t[0] << 2), static_cast<uint8_t>(t[1] << 2),
                      static_cast<uint8_t>(t[2] << 2), PC_RESERVED};
    }
    GuardedFree(file);

    for (unsigned i = 0; i < CLogPalette::kEntries; ++i)
        colorTable[i] = ToQuad(entries[i]);
    palette.Create(0x300, entries);
}

void CycleColors(CLogPalette& palette, ColorQuad colorTable[256]) {
    constexpr unsigned n = kCycleEnd - kCycleFirst;
    PaletteEntry old[n];
    if (palette.GetEntries(kCycleFirst, n, old) != n)
        return;

    PaletteEntry turned[n];
    const unsigned split = kCycleSplit - kCycleFirst;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned from = i == 0 ? split - 1 : i == split ? n - 1 : i - 1;
        turned[i] = old[from];
    }
    palette.AnimateEntries(kCycleFirst, split, turned);
    palette.AnimateEntries(kCycleSplit, n - split, turned + split);

    PaletteEntry now[n];
    palette.GetEntries(kCycleFirst, n, now);
    for (unsigned i = 0; i < n; ++i)
        colorTable[kCycleFirst + i] = ToQuad(now[i]);
}
