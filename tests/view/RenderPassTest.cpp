// The whole render pass on a document: which cells and units a dirty rectangle redraws, the
// marker under upper-layer units, selection frames, the oil overlay and the clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "support/GameData.h"
#include "view/MapRenderer.h"
#include "view/SurfaceDrawing.h"

namespace {

constexpr uint8_t kBlank = 0xFD;

struct Picture {
    int w, h;
    std::vector<uint8_t> bits;
    Picture(int width, int height) : w(width), h(height), bits(size_t(width * height), kBlank) {}
    Surface View() { return {uint16_t(w), uint16_t(h), bits.data()}; }
    uint8_t At(int x, int y) const { return bits[size_t(y * w + x)]; }
};

// A 32 x 32 map whose cells show many different tiles.
std::unique_ptr<CKromeditDoc> MakeMap() {
    LoadDemoGameData();
    auto doc = std::make_unique<CKromeditDoc>();
    EXPECT_TRUE(doc->NewMap(32, 32));
    std::vector<uint16_t> codes;
    for (unsigned g = 1; g < doc->m_nTileGroups; ++g)
        if (doc->m_pTileGroups[g].megatiles[0] != 0)
            codes.push_back(uint16_t(g << 4));
    for (size_t i = 0; i < doc->CellCount(); ++i)
        doc->m_pTiles[i] = codes[(i * 5) % codes.size()];
    return doc;
}

CKromUnit& AddRawUnit(CKromeditDoc& doc, int x, int y, uint8_t type, uint8_t facing = 0,
                      int8_t layer = 0, uint8_t player = 0) {
    auto unit = std::make_unique<CKromUnit>();
    unit->m_x = x;
    unit->m_y = y;
    unit->m_nType = type;
    unit->m_nFacing = facing;
    unit->m_nLayer = layer;
    unit->m_nPlayer = player;
    CKromUnit& ref = *unit;
    doc.m_units.InsertAt(doc.m_units.GetSize(), std::move(unit));
    return ref;
}

Picture Render(const CKromeditDoc& doc, const Rect& dirty, bool oil = false, int w = 256,
               int h = 256, int originX = 0, int originY = 0) {
    static const CMapRenderer renderer;
    Picture p(w, h);
    renderer.Render(doc, p.View(), originX, originY, dirty, oil);
    return p;
}

// Every test starts on the demo data, also when it runs alone.
class RenderPass : public ::testing::Test {
protected:
    void SetUp() override { LoadDemoGameData(); }
};

const Rect kWhole(0, 0, 1 << 20, 1 << 20);
constexpr uint8_t kGround = 0, kAir = 40;

TEST_F(RenderPass, TilesComeOutAsDrawTileDrawsThemFlipsAndBadCodesIncluded) {
    auto doc = MakeMap();
    doc->m_pTiles[0] = 0xFFF0;                                       // group past the table
    doc->m_pTiles[9] = uint16_t((doc->m_nTileGroups - 1) << 4 | 15); // maybe an empty variant
    // every flip in the megatiles that the top-left cells show (the doc owns its tables)
    const TerrainTables tables = doc->Terrain();
    for (int i = 1; i < 8; ++i)
        if (const uint8_t* megatile = MegatileOfTile(tables, doc->m_pTiles[size_t(i)]))
            for (int k = 0; k < 16; ++k)
                doc->m_pMegatiles[size_t(megatile - doc->m_pMegatiles.get()) + size_t(k) * 2] |=
                    uint8_t((k + i) & 3);
    const Picture rendered = Render(*doc, kWhole);
    Picture want(256, 256);
    const Surface target = want.View();
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            CMapRenderer::DrawTile(tables, doc->m_pTiles[size_t(row) * 32 + size_t(col)], target,
                                   col, row);
    EXPECT_EQ(rendered.bits, want.bits);
}

TEST_F(RenderPass, OneDirtyPixelRedrawsItsCellAndTheUnitsWithinThreeCells) {
    ASSERT_NE(UnitSprite(kGround), nullptr);
    const Rect dirty(40, 40, 41, 41);
    auto bare = MakeMap();
    const Picture full = Render(*bare, kWhole);
    const Picture one = Render(*bare, dirty);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool cell11 = x >= 32 && x < 64 && y >= 32 && y < 64;
            ASSERT_EQ(one.At(x, y), cell11 ? full.At(x, y) : kBlank) << x << "," << y;
        }

    // Units whose top-left cell lies in (0, 0)..(4, 4) are drawn; those one cell further are not.
    const std::pair<int, int> inside[] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}, {2, 3}};
    const std::pair<int, int> outside[] = {{5, 0}, {0, 5}, {5, 5}, {6, 2}, {3, 7}};
    auto withInside = MakeMap(), withAll = MakeMap(), onlyOutside = MakeMap();
    for (auto [x, y] : inside) {
        AddRawUnit(*withInside, x, y, kGround);
        AddRawUnit(*withAll, x, y, kGround);
    }
    for (auto [x, y] : outside) {
        AddRawUnit(*withAll, x, y, kGround);
        AddRawUnit(*onlyOutside, x, y, kGround);
    }
    EXPECT_EQ(Render(*withAll, dirty).bits, Render(*withInside, dirty).bits);
    EXPECT_NE(Render(*withInside, dirty).bits, one.bits) << "the near units were not drawn";
    EXPECT_NE(Render(*onlyOutside, kWhole).bits, full.bits) << "the far units draw nothing";
}

TEST_F(RenderPass, AnUpperLayerUnitStandsOnTheMarkerDrawnAtItsUnliftedPlace) {
    ASSERT_NE(UnitSprite(kAir), nullptr);
    ASSERT_NE(MarkerSprite(), nullptr);
    auto doc = MakeMap();
    const Picture tiles = Render(*doc, kWhole);
    const CKromUnit& unit = AddRawUnit(*doc, 2, 2, kAir, 6, 1, 3);
    const Picture drawn = Render(*doc, kWhole);

    // the same strokes by hand: marker frame 2 at layer 0, then the unit's frame 2 (facing 6)
    // in player 4's colours at layer 1
    CMapRenderer renderer;
    Picture want = tiles, unitOnly = tiles;
    Surface target = want.View();
    SetCurrentSurface(&target);
    ASSERT_TRUE(renderer.DrawUnit(unit, MarkerSprite(), 2, 0, 0, 0));
    SetPlayerColours(3);
    ASSERT_TRUE(renderer.DrawUnit(unit, UnitSprite(kAir), 2, 0, 0, 1));
    target = unitOnly.View();
    SetPlayerColours(3);
    ASSERT_TRUE(renderer.DrawUnit(unit, UnitSprite(kAir), 2, 0, 0, 1));
    SetCurrentSurface(nullptr);
    EXPECT_EQ(drawn.bits, want.bits);
    EXPECT_NE(drawn.bits, unitOnly.bits) << "no marker under the unit";
}

TEST_F(RenderPass, ASelectedUnitIsFramedInWhiteAtItsUnliftedFootprint) {
    for (auto [type, layer] : {std::pair<uint8_t, int8_t>{kGround, 0}, {kAir, 1}}) {
        auto doc = MakeMap();
        CKromUnit& unit = AddRawUnit(*doc, 3, 3, type, 0, layer);
        const Picture plain = Render(*doc, kWhole);
        doc->m_units.SetSelected(unit, true);
        const Picture framed = Render(*doc, kWhole);
        const uint8_t white = NearestColour(doc->m_colorTable, 255, 255, 255);

        const UnitSize fp = UnitFootprint(type), box = UnitSelectionBox(type);
        const int left = 3 * 32 + fp.width * 16 - box.width / 2 - 1;
        const int top = 3 * 32 + fp.height * 16 - box.height / 2 - 1;
        const Rect r(left, top, left + box.width, top + box.height);
        ASSERT_FALSE(r.IsEmpty());
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool outline = r.Contains(x, y) && (x == r.left || x == r.right - 1 ||
                                                          y == r.top || y == r.bottom - 1);
                ASSERT_EQ(framed.At(x, y), outline ? white : plain.At(x, y))
                    << "type " << int(type) << " at " << x << "," << y;
            }
    }
}

TEST_F(RenderPass, OilLevelsShowOnlyWhenAskedOnEvenWaterCellsWithOil) {
    auto doc = MakeMap();
    const Picture before = Render(*doc, kWhole);
    struct Cell {
        int x, y;
        bool water;
        uint16_t amount;
        int shown; // the level drawn, -1 for none
    } cells[] = {
        {2, 2, true, 8191, 1},         {4, 2, true, 4 * 8191, 4},
        {6, 4, true, 2 * 8191 + 5, 2}, {2, 4, false, 8191, -1},
        {4, 4, true, 0, -1},           {5, 6, true, 8191, -1}, // odd column: not an oil cell
        {2, 7, true, 8191, -1},                                // odd row
    };
    for (const Cell& c : cells) {
        const size_t at = size_t(c.y) * 32 + size_t(c.x);
        doc->m_pSquares[at] = uint16_t((doc->m_pSquares[at] & ~0x0040) | (c.water ? 0x0040 : 0));
        doc->m_pOil[at] = uint8_t(c.amount);
        doc->m_pOil[at + 1] = uint8_t(c.amount >> 8);
    }
    EXPECT_EQ(Render(*doc, kWhole).bits, before.bits) << "oil drawn without being asked for";
    const uint8_t green = NearestColour(doc->m_colorTable, 0, 255, 0);
    const uint8_t black = NearestColour(doc->m_colorTable, 0, 0, 0);
    // The whole surface, then surfaces that cut oil cells at each edge.
    struct View {
        int w, h, originX, originY;
    };
    for (const View& v :
         {View{256, 256, 0, 0}, View{170, 140, 1, 1}, View{120, 45, 2, 1}, View{200, 100, 5, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << v.w << " x " << v.h << " at " << v.originX << "," << v.originY);
        const Picture base = Render(*doc, kWhole, false, v.w, v.h, v.originX, v.originY);
        Picture want = base;
        const Surface target = want.View();
        for (const Cell& c : cells) {
            if (c.shown < 0)
                continue;
            const int X = (c.x - v.originX) * 32, Y = (c.y - v.originY) * 32;
            DrawNumber(target, Rect(X, Y, X + 32, Y + 32), unsigned(c.shown), green);
            for (auto [x0, y0, x1, y1] : {std::tuple{2, 2, 7, 2},
                                          {2, 2, 2, 7},
                                          {30, 2, 25, 2},
                                          {30, 2, 30, 7},
                                          {2, 30, 7, 30},
                                          {2, 30, 2, 25},
                                          {30, 30, 25, 30},
                                          {30, 30, 30, 25}})
                DrawLine(target, X + x0, Y + y0, X + x1, Y + y1, black);
        }
        const Picture oil = Render(*doc, kWhole, true, v.w, v.h, v.originX, v.originY);
        for (int y = 0; y < v.h; ++y)
            for (int x = 0; x < v.w; ++x)
                ASSERT_EQ(oil.At(x, y), want.At(x, y))
                    << "cell " << x / 32 << "," << y / 32 << " pixel " << x % 32 << "," << y % 32;
    }
}

TEST_F(RenderPass, UnitsWithoutASpriteOrPastTheTypeTableAreSkipped) {
    ASSERT_EQ(UnitSprite(14), nullptr);
    auto doc = MakeMap();
    const Picture bare = Render(*doc, kWhole);
    for (uint8_t type : {uint8_t(14), uint8_t(103), uint8_t(200), uint8_t(255)}) {
        doc->m_units.SetSelected(AddRawUnit(*doc, 2, 2, type, 6, 1), true);
    }
    EXPECT_EQ(Render(*doc, kWhole, true).bits, bare.bits);
}

TEST_F(RenderPass, ADirtyRectangleThatClipsToNothingDrawsNothing) {
    auto doc = MakeMap();
    doc->m_units.SetSelected(AddRawUnit(*doc, 1, 1, kGround), true);
    AddRawUnit(*doc, 2, 0, kAir, 0, 1);
    const size_t oilCell = 2 * 32 + 2;
    doc->m_pSquares[oilCell] |= 0x0040;
    doc->m_pOil[oilCell] = 0xFF;
    ASSERT_NE(Render(*doc, kWhole, true).bits, Picture(256, 256).bits);
    const Rect nothing[] = {
        Rect(40, 40, 40, 80),      // empty to begin with
        Rect(-200, -200, -1, 100), // left of the map
        Rect(1024, 0, 2000, 2000), // right of the 32-cell map
        Rect(300, 300, 600, 600),  // on the map, past what the 256-pixel surface holds
        Rect(500, -90, 400, 10),   // inside out
    };
    for (const Rect& dirty : nothing)
        EXPECT_EQ(Render(*doc, dirty, true).bits, Picture(256, 256).bits)
            << dirty.left << "," << dirty.top << "," << dirty.right << "," << dirty.bottom;
}

TEST_F(RenderPass, AWideDirtyRectangleIsClippedToTheMapAndTheSurface) {
    auto doc = MakeMap();
    const Picture full = Render(*doc, kWhole, false, 1024, 1024);
    // a surface of 100 x 70 pixels whose origin is cell (30, 30): only 64 x 64 of it is map
    const Picture corner = Render(*doc, Rect(-5000, -5000, 90000, 90000), false, 100, 70, 30, 30);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool map = x < 64 && y < 64;
            ASSERT_EQ(corner.At(x, y), map ? full.At(960 + x, 960 + y) : kBlank) << x << "," << y;
        }
}

} // namespace

namespace {

// A map of `size` cells a side whose top-left 32 x 32 cells are MakeMap's, crowded with units
// that overlap their neighbours, put into the list at the front, the middle and the end (often
// enough between the same two that the list renumbers its order), some selected.
std::unique_ptr<CKromeditDoc> CrowdedMap(int size) {
    const auto small = MakeMap();
    auto doc = std::make_unique<CKromeditDoc>();
    EXPECT_TRUE(doc->NewMap(size, size));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            doc->m_pTiles[size_t(y) * size_t(size) + size_t(x)] =
                small->m_pTiles[size_t(y) * 32 + size_t(x)];
    unsigned seed = 11;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<uint8_t> types;
    for (unsigned t = 0; t <= 92; ++t)
        if (UnitSprite(t))
            types.push_back(uint8_t(t));
    for (int i = 0; i < 300; ++i) {
        auto unit = std::make_unique<CKromUnit>();
        unit->m_x = int(next(32));
        unit->m_y = int(next(32));
        unit->m_nType = types[next(unsigned(types.size()))];
        unit->m_nFacing = uint8_t(next(8));
        unit->m_nLayer = int8_t(next(3) == 0);
        unit->m_nPlayer = uint8_t(next(8));
        const int count = doc->m_units.GetSize();
        const int at = i % 3 == 0   ? 0
                       : i % 3 == 1 ? std::min(count, 1)
                                    : int(next(unsigned(count + 1)));
        CKromUnit& placed = *unit;
        doc->m_units.InsertAt(at, std::move(unit));
        doc->m_units.SetSelected(placed, next(4) == 0);
    }
    return doc;
}

} // namespace

// The units of a render come from the list's cell index, or from one walk of the list where the
// render covers most of the map: the same units either way, drawn over each other in list order.
TEST_F(RenderPass, UnitsFoundThroughTheCellIndexAreDrawnAsTheListWalkDrawsThem) {
    const auto walked = CrowdedMap(32), indexed = CrowdedMap(256);
    for (const Rect& part : {kWhole, Rect(0, 0, 1, 1), Rect(100, 90, 180, 200),
                             Rect(500, 400, 640, 520), Rect(990, 1000, 1024, 1024)}) {
        EXPECT_EQ(Render(*walked, part, true, 1024, 1024).bits,
                  Render(*indexed, part, true, 1024, 1024).bits)
            << part.left << "," << part.top << " " << part.Width() << " x " << part.Height();
    }
}

// A renderer answers a second search for the same reach from what it found the first time: as
// units come and go, between two documents and after one is replaced, it answers as a renderer
// that never searched before, and both as a walk of the list in order.
TEST_F(RenderPass, UnitsToDrawKeptBetweenSearchesAnswerAsAFreshSearch) {
    std::unique_ptr<CKromeditDoc> docs[2] = {CrowdedMap(256), CrowdedMap(64)};
    const CMapRenderer kept;
    unsigned seed = 5;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const Rect reaches[] = {Rect(0, 0, 9, 9), Rect(3, 5, 20, 12), Rect(0, 0, 256, 256),
                            Rect(10, 10, 11, 11)};
    for (int step = 0; step < 400; ++step) {
        CKromeditDoc& doc = *docs[next(2)];
        CUnitList& list = doc.m_units;
        switch (next(6)) {
        case 0:
            AddRawUnit(doc, int(next(24)), int(next(24)), uint8_t(next(2) ? 0 : 12));
            break;
        case 1:
            if (list.GetSize() > 0)
                list.RemoveAt(int(next(unsigned(list.GetSize()))));
            break;
        case 2: {
            const int x = int(next(24));
            list.RemoveIf([x](const CKromUnit& u) { return u.m_x == x; });
            break;
        }
        case 3:
            // The same units, perhaps at other addresses.
            if (next(8) == 0)
                docs[next(2)] = CrowdedMap(next(2) ? 64 : 256);
            break;
        default:
            break;
        }
        const CKromeditDoc& shown = *docs[next(2)];
        const Rect reach = reaches[next(4)];
        std::vector<const CKromUnit*> walked;
        for (int i = 0; i < shown.m_units.GetSize(); ++i)
            if (reach.Contains(shown.m_units[i]->m_x, shown.m_units[i]->m_y))
                walked.push_back(shown.m_units[i]);
        const CMapRenderer fresh;
        ASSERT_EQ(kept.UnitsToDraw(shown, reach), fresh.UnitsToDraw(shown, reach)) << step;
        ASSERT_EQ(kept.UnitsToDraw(shown, reach), walked) << step;
    }
}

namespace {

// The units of a whole render drawn by hand, one after the other in list order, as the renderer
// is meant to draw them: the marker under a flyer in whatever colours are set, then the owner's
// colours and the unit's frame.
void DrawOneByOne(const CKromeditDoc& doc, Picture& picture, int originX, int originY) {
    static constexpr uint8_t kFrameOfFacing[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    const CMapRenderer renderer;
    const Rect reach = Rect(originX, originY, originX + (picture.w + kCellPixels - 1) / kCellPixels,
                            originY + (picture.h + kCellPixels - 1) / kCellPixels)
                           .Inflated(kUnitReach)
                           .Intersect(Rect(0, 0, doc.m_nWidth, doc.m_nHeight));
    Surface target = picture.View();
    SetCurrentSurface(&target);
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& unit = *doc.m_units[i];
        if (unit.m_nType >= kUnitTypeCount || !UnitSprite(unit.m_nType) ||
            !reach.Contains(unit.m_x, unit.m_y))
            continue;
        if (unit.m_nLayer != 0)
            renderer.DrawUnit(unit, MarkerSprite(), 2, originX, originY, 0);
        SetPlayerColours(unit.m_nPlayer);
        renderer.DrawUnit(unit, UnitSprite(unit.m_nType),
                          kFrameOfFacing[unit.m_nFacing < 8 ? unit.m_nFacing : 0], originX, originY,
                          unit.m_nLayer);
    }
    SetCurrentSurface(nullptr);
}

} // namespace

// The renderer sets the colours only where the owner changes, just before a frame is drawn: the
// same pixels as setting them for every unit, with owners repeating in runs, units off the
// surface or cut by its edges between them, flyers' markers, and the colours left set afterwards.
TEST_F(RenderPass, UnitsDrawnWithColoursSetOnChangeLookAsSetForEach) {
    auto doc = CrowdedMap(32);
    for (int i = 0; i < doc->m_units.GetSize(); ++i) {
        CKromUnit& unit = *doc->m_units[i];
        doc->m_units.SetSelected(unit, false);
        unit.m_nPlayer = uint8_t(i / 3 % 10 == 9 ? 15 : i / 3 % 10);
    }
    // The last unit lies off every surface below, in colours of its own.
    AddRawUnit(*doc, 31, 31, kGround, 0, 0, 6);
    doc->m_units[doc->m_units.GetSize() - 2]->m_nPlayer = 2;
    AddRawUnit(*doc, 2, 2, 14);
    auto bare = CrowdedMap(32);
    bare->m_units.RemoveAll();

    // A ground frame in owner colours shows which colours a render left set.
    const DecodedFrame& probe = DecodedUnitSprite(kGround)[0];
    ASSERT_NE(std::count(probe.mask, probe.mask + probe.width * probe.height, uint8_t(0xFF)), 0);
    CKromUnit probeUnit;
    const auto probeColours = [&](Picture& picture, int originX, int originY) {
        const CMapRenderer renderer;
        Surface target = picture.View();
        SetCurrentSurface(&target);
        probeUnit.m_x = originX;
        probeUnit.m_y = originY;
        EXPECT_TRUE(renderer.DrawUnit(probeUnit, UnitSprite(kGround), 0, originX, originY, 0));
        SetCurrentSurface(nullptr);
    };
    for (const auto& [w, h, originX, originY] :
         {std::tuple{256, 256, 0, 0}, std::tuple{100, 77, 5, 3}, std::tuple{300, 500, 1, 20}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Picture want = Render(*bare, kWhole, false, w, h, originX, originY);
        SetPlayerColours(5);
        DrawOneByOne(*doc, want, originX, originY);
        probeColours(want, originX, originY);
        SetPlayerColours(5);
        Picture drawn = Render(*doc, kWhole, false, w, h, originX, originY);
        probeColours(drawn, originX, originY);
        EXPECT_EQ(drawn.bits, want.bits);
    }
}
