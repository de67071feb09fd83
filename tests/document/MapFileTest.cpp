/*
 * Checks the map file format byte by byte: what a document writes, what the reader fills in or
 * refuses, and whether a loaded map saves to the same bytes again. Input is built chunk by chunk
 * with ChunkWriter, often from MinimalFile, or comes from SaveToMemory, and goes back in through
 * LoadFromMemory with the messages captured. Word and Dword read saved bytes at offsets worked out
 * from the chunk sizes, so a chunk that moves or grows shifts the numbers in several tests. A
 * refused file must leave an empty document.
 */
#include "DocumentTestSupport.h"

#include <algorithm>

#include "document/MapFileCheck.h"

namespace {

using fixture::Code;

// Low byte first, whatever the machine's own order: the bytes 0x04 0x08 give 0x0804. The index is
// not checked, so the vector must reach at + 1.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t Dword(const std::vector<uint8_t>& b, size_t at) {
    // The upper half is widened before the shift: a uint16_t would be promoted to int, where
    // 0x8000 << 16 does not fit.
    return Word(b, at) | uint32_t(Word(b, at + 2)) << 16;
}

class MapFileTest : public DocumentTest {};

TEST_F(MapFileTest, MapWithoutUnitsHasTheFixedLayout) {
    for (int size : {32, 64, 96, 128}) {
        CKromeditDoc doc;
        ASSERT_TRUE(doc.NewMap(size, size));
        doc.m_sides[3] = 1;
        const std::vector<uint8_t> b = SaveToMemory(doc);
        const size_t cells = size_t(size) * size;
        // 94 bytes up to the tiles, 2 + 2 + 1 bytes per cell, and the 8-byte headers of SQM, OILM
        // and UNIT: 32 x 32 gives 118 + 5 * 1024 = 5238. ASSERT, since the reads below index by
        // these offsets.
        ASSERT_EQ(b.size(), 118 + 5 * cells) << size;

        ChunkWriter head;
        head.Type().Header("ERA ", 2).U16(0).Dim(uint16_t(size), uint16_t(size));
        head.Header("UDTA", 0).Header("ALOW", 0).Header("SIDE", 16).Raw(doc.m_sides, 16);
        head.Header("MTXM", uint32_t(cells * 2));
        // 24 for the type chunk, 10 for ERA, 12 for DIM, 8 each for the empty UDTA and ALOW, 24
        // for SIDE and 8 for the MTXM header. The later tests use this 94 as the start of the
        // tiles.
        ASSERT_EQ(head.bytes.size(), 94u);
        EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), b.begin())) << size;

        const size_t sqm = 94 + 2 * cells;
        EXPECT_EQ(std::memcmp(&b[sqm], "SQM ", 4), 0);
        EXPECT_EQ(Dword(b, sqm + 4), 2 * cells);
        const size_t oilm = sqm + 8 + 2 * cells;
        EXPECT_EQ(std::memcmp(&b[oilm], "OILM", 4), 0);
        EXPECT_EQ(Dword(b, oilm + 4), cells);
        const size_t unit = oilm + 8 + cells;
        EXPECT_EQ(std::memcmp(&b[unit], "UNIT", 4), 0);
        EXPECT_EQ(Dword(b, unit + 4), 0u);
        EXPECT_EQ(Word(b, 94), doc.m_pTiles[0]);
        EXPECT_EQ(Word(b, sqm + 8 + 2 * (cells - 1)), doc.m_pSquares[cells - 1]);
    }
}

TEST_F(MapFileTest, SquaresAreSavedWithoutOccupancyAndKeptInMemory) {
    CKromeditDoc doc;
    FillMap(doc, 8, 8);
    doc.AddUnit(2, 2, 58, 0); // farm, 2 x 2: 0x0800
    doc.AddUnit(4, 4, 2, 1);  // peasant: 0x0100
    doc.AddUnit(4, 4, 40, 1); // flying machine: 0x0200
    std::vector<uint16_t> before(doc.m_pSquares.get(), doc.m_pSquares.get() + 64);
    // Row 2, column 3 is the farm's upper right cell: 0x0004 from the light grass with 0x0800 on
    // top. On (4, 4) two units share the cell: 0x0004 | 0x0100 | 0x0200.
    ASSERT_EQ(before[2 * 8 + 3], 0x0804);
    ASSERT_EQ(before[4 * 8 + 4], 0x0304);

    const std::vector<uint8_t> b = SaveToMemory(doc);
    EXPECT_EQ(b.size(), 118 + 5 * 64 + 3 * 8u);
    const size_t sqm = 94 + 2 * 64 + 8;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(Word(b, sqm + 2 * i), 0x0004) << i;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), doc.m_pSquares.get()));

    CKromeditDoc loaded;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(loaded, b, messages));
    // The file held bare terrain, so the loader has to mark the cells again from the UNIT records.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded.m_pSquares.get()));
}

TEST_F(MapFileTest, FailedWriteStillLeavesOccupancyInMemory) {
    CKromeditDoc doc;
    FillMap(doc, 8, 8);
    doc.AddUnit(1, 1, 58, 0);
    std::vector<uint16_t> before(doc.m_pSquares.get(), doc.m_pSquares.get() + 64);
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Without a buffer the error comes at the write itself; a buffered stream could hold the bytes
    // back until fclose, after WriteErrno was read.
    std::setvbuf(full, nullptr, _IONBF, 0);
    {
        CByteArchive ar(full, CByteArchive::store);
        doc.Serialize(ar);
        EXPECT_EQ(ar.WriteErrno(), ENOSPC);
    }
    std::fclose(full);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), doc.m_pSquares.get()));
}

TEST_F(MapFileTest, UnitRecordsRoundTrip) {
    CKromeditDoc doc;
    FillMap(doc, 16, 16);
    doc.AddUnit(3, 3, 92, 2); // goldmine
    doc.AddUnit(8, 8, 40, 5); // air unit, layer 1
    doc.AddUnit(1, 10, 6, 7); // knight
    doc.m_units[0]->m_nAmount = 77;
    // The selection must not reach the file: the loaded copy has no flags set, yet saves to the
    // same bytes at the end.
    doc.m_units.SetSelected(*doc.m_units[1], true);
    const std::vector<uint8_t> b = SaveToMemory(doc);
    const size_t unit = 94 + 5 * 256 + 24;
    // Records in list order: the goldmine (key 3), the air unit (key 9), the knight (key 10).
    const uint8_t expected[3][8] = {
        {3, 0, 3, 0, 92, 15, 77, 0}, {8, 0, 8, 0, 40, 5, 1, 0}, {1, 0, 10, 0, 6, 7, 0, 0}};
    // A record is x and y as words, type and player as bytes, and a last word: the amount 77 for
    // the goldmine, but 1 for the air unit, which loads as layer 1 with amount 0. The goldmine was
    // added for player 2 and is stored as 15.
    ASSERT_EQ(b.size(), unit + 24);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&b[unit + 8 * i], expected[i], 8), 0) << i;

    CKromeditDoc loaded;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(loaded, b, messages));
    ASSERT_EQ(loaded.m_units.GetSize(), 3);
    const CKromUnit& mine = *loaded.m_units[0];
    EXPECT_EQ(mine.m_nAmount, 77);
    EXPECT_EQ(mine.m_nLayer, 0);
    EXPECT_EQ(mine.m_nFacing, 0);
    EXPECT_EQ(mine.m_nPlayer, 15);
    const CKromUnit& air = *loaded.m_units[1];
    EXPECT_EQ(air.m_nLayer, 1);
    EXPECT_EQ(air.m_nAmount, 0);
    EXPECT_EQ(air.m_nFlags, 0);
    // The facing is not among the 8 bytes, so only its range can be checked.
    EXPECT_LT(air.m_nFacing, 8);
    EXPECT_EQ(loaded.m_units[2]->m_y, 10);
    EXPECT_EQ(SaveToMemory(loaded), b);
}

// A minimal valid file of a w x h map, tiles light grass.
ChunkWriter MinimalFile(uint16_t w, uint16_t h) {
    // No SQM and no UNIT: the squares come from the light grass group, 0x0004 each, and the
    // document starts without units.
    ChunkWriter f;
    f.Type().Dim(w, h).Words("MTXM", size_t(w) * h, Code(fixture::kGroupLightGrass, 1));
    return f;
}

TEST_F(MapFileTest, MissingOptionalChunksGetDefaults) {
    // Unknown chunks are skipped; no SIDE keeps the defaults; no OILM is no oil; no SQM is
    // rebuilt from the tiles' groups, a group outside the table giving 0.
    ChunkWriter f;
    // Three bytes of data and then the next tag at once: an odd length gets no padding.
    f.Type().Header("XTRA", 3).Raw("abc", 3).Dim(4, 2).Header("UDTA", 0);
    f.Header("MTXM", 16);
    const uint16_t codes[8] = {Code(fixture::kGroupTree),
                               Code(fixture::kGroupLightWater, 2),
                               0xFFF0,
                               Code(fixture::kGroupRock),
                               0,
                               0,
                               0,
                               0};
    for (uint16_t code : codes)
        f.U16(code);
    f.Header("ZZZZ", 0).Header("UNIT", 8).Unit(0, 0, 2, 3, 0);

    CKromeditDoc doc;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(doc, f.bytes, messages));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(doc.m_nWidth, 4);
    EXPECT_EQ(doc.m_nHeight, 2);
    // Cell 0 is the tree's 0x0080 plus 0x0100 for the unit standing there; cell 2 is the group
    // outside the table.
    const uint16_t squares[8] = {0x0180, 0x0041, 0, 0x0082, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(doc.m_pSquares[i], squares[i]) << i;
        EXPECT_EQ(doc.m_pOil[i], 0) << i;
    }
    const uint8_t sides[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(doc.m_sides, sides, 16), 0);
    EXPECT_EQ(doc.m_units.GetSize(), 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(MapFileTest, FileWithoutDimIs128Square) {
    ChunkWriter f;
    f.Type().Words("MTXM", 128 * 128, Code(fixture::kGroupLightGrass));
    // OILM stands before SQM, the reverse of the saved order. 0x0040 differs from the 0x0004 of
    // light grass, so the check below tells an SQM that was read from one that was rebuilt.
    f.Bytes("OILM", 128 * 128, 0x11).Words("SQM ", 128 * 128, 0x0040);
    CKromeditDoc doc;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(doc, f.bytes, messages));
    EXPECT_EQ(doc.m_nWidth, 128);
    EXPECT_EQ(doc.m_nHeight, 128);
    EXPECT_EQ(doc.m_pSquares[128 * 128 - 1], 0x0040);
    EXPECT_EQ(doc.m_pOil[5], 0x11);
}

TEST_F(MapFileTest, LaterChunksReplaceEarlierOnes) {
    ChunkWriter f = MinimalFile(2, 2);
    f.Header("SIDE", 16).Raw("\1\1\1\1\1\1\1\1\0\0\0\0\0\0\0\7", 16);
    f.Header("UNIT", 16).Unit(0, 0, 2, 0, 0).Unit(1, 1, 2, 0, 0);
    // Units of the first UNIT chunk must be dropped, not added to, and the squares must come from
    // the tree tiles, not from the grass they replace.
    f.Words("MTXM", 4, Code(fixture::kGroupTree)).Header("UNIT", 8).Unit(1, 0, 4, 6, 0);
    CKromeditDoc doc;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(doc, f.bytes, messages));
    EXPECT_EQ(doc.m_pTiles[3], Code(fixture::kGroupTree));
    EXPECT_EQ(doc.m_sides[15], 7);
    ASSERT_EQ(doc.m_units.GetSize(), 1);
    EXPECT_EQ(doc.m_units[0]->m_nType, 4);
    // Only the surviving unit's cell is occupied.
    EXPECT_EQ(doc.m_pSquares[1], 0x0180);
    EXPECT_EQ(doc.m_pSquares[0], 0x0080);
}

TEST_F(MapFileTest, BadFilesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"only the first chunk", ChunkWriter().Type().bytes});
    cases.push_back({"no MTXM", ChunkWriter().Type().Dim(2, 2).Words("SQM ", 4, 0).bytes});
    cases.push_back({"zero width", ChunkWriter().Type().Dim(0, 2).Words("MTXM", 0, 0).bytes});
    cases.push_back({"zero height", ChunkWriter().Type().Dim(2, 0).bytes});
    cases.push_back({"width above 1024", ChunkWriter().Type().Dim(1025, 2).bytes});
    cases.push_back({"height above 1024", ChunkWriter().Type().Dim(4, 0xFFFF).bytes});
    ChunkWriter shortTiles = ChunkWriter().Type().Dim(2, 2).Header("MTXM", 8).U16(1).U16(2);
    cases.push_back({"MTXM cut short", shortTiles.bytes});
    cases.push_back({"OILM cut short", MinimalFile(2, 2).Header("OILM", 4).Raw("\0\0", 2).bytes});
    cases.push_back(
        {"unknown chunk cut short", MinimalFile(2, 2).Header("ABCD", 9).Raw("xy", 2).bytes});
    cases.push_back({"unit record cut short",
                     MinimalFile(2, 2).Header("UNIT", 8).U16(0).U16(0).Raw("\2", 1).bytes});
    cases.push_back({"length cut short", MinimalFile(2, 2).Raw("OILM\4\0", 6).bytes});
    cases.push_back({"tag cut short", MinimalFile(2, 2).Raw("OI", 2).bytes});
    cases.push_back({"DIM body cut short", ChunkWriter().Type().Header("DIM ", 4).U16(2).bytes});
    cases.push_back({"DIM after the matrix changes the size", MinimalFile(2, 2).Dim(4, 4).bytes});
    // 16384 squares fit the 128 x 128 of a file without DIM, but the DIM that follows leaves 4
    // cells.
    cases.push_back(
        {"SQM of another size",
         ChunkWriter().Type().Words("SQM ", 128 * 128, 0).Dim(2, 2).Words("MTXM", 4, 0).bytes});
    // The 4 oil bytes fit the first DIM; the second makes 8 cells.
    cases.push_back(
        {"OILM of another size",
         ChunkWriter().Type().Dim(2, 2).Bytes("OILM", 4, 0).Dim(2, 4).Words("MTXM", 8, 0).bytes});

    for (const Case& c : cases) {
        CKromeditDoc doc;
        CapturedMessages messages;
        EXPECT_FALSE(LoadFromMemory(doc, c.bytes, messages)) << c.name;
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Unexpected file format."}) << c.name;
        // The reader and the file check have to agree: what the one refuses must give at least one
        // fatal finding in the other.
        const std::vector<MapFileFinding> findings = CheckMapFile(c.bytes);
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [](const MapFileFinding& f) { return f.fatal; }))
            << c.name << ": the file check finds nothing the reader refuses";
        EXPECT_FALSE(doc.HasMap()) << c.name;
        EXPECT_EQ(doc.m_pSquares, nullptr) << c.name;
        EXPECT_EQ(doc.m_units.GetSize(), 0) << c.name;
    }
}

TEST_F(MapFileTest, TheLargestSizesLoad) {
    // Long and narrow both ways, so a swap of width and height would show. A side equal to
    // kMaxMapSize still has to pass.
    const struct {
        uint16_t w, h;
    } sizes[] = {{kMaxMapSize, 1}, {1, kMaxMapSize}, {kMaxMapSize, 3}};
    for (const auto& size : sizes) {
        const size_t n = size_t(size.w) * size.h;
        ChunkWriter f = MinimalFile(size.w, size.h);
        f.Words("SQM ", n, 0x0040).Header("UNIT", 8);
        f.Unit(uint16_t(size.w - 1), uint16_t(size.h - 1), 0, 1, 0);
        CKromeditDoc doc;
        CapturedMessages messages;
        ASSERT_TRUE(LoadFromMemory(doc, f.bytes, messages)) << size.w << " x " << size.h;
        EXPECT_EQ(doc.m_nWidth, size.w);
        EXPECT_EQ(doc.m_nHeight, size.h);
        EXPECT_EQ(doc.m_pTiles[n - 1], Code(fixture::kGroupLightGrass, 1));
        EXPECT_EQ(doc.m_pSquares[0], 0x0040);
        EXPECT_EQ(doc.m_pSquares[n - 1], 0x0140) << "the unit in the last cell";
        EXPECT_EQ(doc.m_units.GetSize(), 1);
    }
}

TEST_F(MapFileTest, SameSizeAgainAfterTheMatrixIsAccepted) {
    CKromeditDoc doc;
    CapturedMessages messages;
    // A DIM after the matrix is refused when it changes the size, as BadFilesAreRefused checks;
    // repeating 2 x 3 changes nothing.
    EXPECT_TRUE(LoadFromMemory(doc, MinimalFile(2, 3).Dim(2, 3).bytes, messages));
    EXPECT_EQ(doc.m_nHeight, 3);
}

TEST_F(MapFileTest, UnitsOfUnknownTypesAreKeptButOccupyNothing) {
    ChunkWriter f = MinimalFile(4, 4);
    // The second unit stands in a higher row, yet the first is still saved first below: loading
    // keeps the file's order instead of sorting by row.
    f.Header("UNIT", 16).Unit(1, 1, 200, 3, 9).Unit(0, 0, 102, 1, 0);
    CKromeditDoc doc;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(doc, f.bytes, messages));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(doc.m_pSquares[i], 0x0004) << i;
    EXPECT_EQ(doc.HitTestUnit(1, 1, 9), -1);
    EXPECT_FALSE(doc.CanPlaceUnit(1, 1, 200));
    const std::vector<uint8_t> saved = SaveToMemory(doc);
    // 94 + 80 + 24 = 198. The text below is octal: 310 is type 200 and 11 is the last word, 9.
    const size_t unit = 94 + 5 * 16 + 8 + 8 + 8;
    EXPECT_EQ(std::memcmp(&saved[unit], "\1\0\1\0\310\3\11\0", 8), 0);
}

TEST_F(MapFileTest, UnitsOutsideTheMapAreKeptWithoutMarks) {
    ChunkWriter f = MinimalFile(4, 4);
    // The 2 x 2 farm has just its top left cell on the map, index 15; the other three must be
    // skipped, not wrapped into another row or written past the array. The unit at x = 4000 marks
    // nothing and is kept all the same.
    f.Header("UNIT", 16).Unit(3, 3, 58, 0, 0).Unit(4000, 2, 0, 0, 0);
    CKromeditDoc doc;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(doc, f.bytes, messages));
    EXPECT_EQ(doc.m_pSquares[15], 0x0804);
    EXPECT_EQ(doc.m_pSquares[14], 0x0004);
    EXPECT_EQ(doc.m_units.GetSize(), 2);
}

} // namespace
