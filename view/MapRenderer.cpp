/*
 * Paints a rectangle of the map into an 8-bit surface, back to front: cells first, then units,
 * selection frames and oil amounts. A render cuts the dirty pixels down to what both map and
 * surface hold, rounds them out to whole cells and widens those by a few cells to find the units
 * to paint again. Units are first placed and clipped, then blitted into the blitters' current
 * surface, which the unit pass sets and puts back. The const methods share mutable scratch vectors
 * and a cached unit list, so two threads must not render through one object at once.
 */
#include "view/MapRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "view/SurfaceDrawing.h"

namespace {

// Facings 5 to 7 have no frames of their own: they reuse 3, 2 and 1, and PlaceFrame mirrors those
// same facings. Facing 6, for example, draws frame 2 mirrored. The table and the mirroring test
// must change together.
constexpr uint8_t kFrameOfFacing[8] = {0, 1, 2, 3, 4, 3, 2, 1};
constexpr unsigned kMarkerFrame = 2;

// The count is the sprite's first two bytes, low byte first: bytes 5, 0 give 5. The sprite must
// not be null.
unsigned FrameCount(const void* sprite) {
    const uint8_t* p = static_cast<const uint8_t*>(sprite);
    return unsigned(p[0] | p[1] << 8);
}

// Stands in for a code that has no pixels, so the copy loops need no null test and the cell is
// still overwritten, with colour 0.
const uint8_t kBlankCell[kCellPixelBytes] = {};

// 32 rows of count (1 or 2) cells side by side, from src[0] (and src[1]) to dest.
inline void CopyCells(const uint8_t* const* src, int count, uint8_t* dest, size_t stride) {
    for (int r = 0; r < kCellPixels; ++r, dest += stride)
        for (int c = 0; c < count; ++c)
            std::memcpy(dest + c * kCellPixels, src[c] + r * kCellPixels, kCellPixels);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Only tells that the wide copy was compiled in. Whether it may run is asked of WideBlitting() at
// run time.
#define KROMEDIT_WIDE_CELLS 1
// Compiled for AVX2 whatever the rest of the file is built for, so it must be called only where
// the processor has it. One 32-byte register holds one row of a cell. Loads and stores are the
// unaligned kind, since a cell's place on the surface depends on the surface's width and address.
__attribute__((target("avx2"))) void CopyCellsWide(const uint8_t* const* src, int count,
                                                   uint8_t* dest, size_t stride) {
    // A count of 2 has its own loop, which keeps the count out of the row loop; any other count is
    // taken as 1.
    if (count == 2) {
        for (int r = 0; r < kCellPixels; ++r, dest += stride) {
            const __m256i a =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[0] + r * kCellPixels));
            const __m256i b =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[1] + r * kCellPixels));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + kCellPixels), b);
        }
        return;
    }
    for (int r = 0; r < kCellPixels; ++r, dest += stride)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(dest),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[0] + r * kCellPixels)));
}
#endif

// A row of cells from their drawn-out megatiles, two cells at a time down all their rows. The
// megatiles lie 1 KiB apart, so taking one row of every cell in turn would read the same few
// cache sets over and over. The cells must lie wholly on the surface.
void CopyCellRow(const TerrainTables& tables, const uint16_t* codes, int count,
                 const Surface& surface, int column, int row,
                 std::vector<const uint8_t*>& sources) {
    // The vector belongs to the caller and keeps its capacity, so rows no longer than an earlier
    // one allocate nothing.
    sources.resize(size_t(count));
    for (int c = 0; c < count; ++c) {
        const uint8_t* pixels = CellPixelsOfTile(tables, codes[c]);
        sources[size_t(c)] = pixels ? pixels : kBlankCell;
    }
    const size_t stride = surface.width;
    // Column and row are counted from the surface's corner and nothing is clipped here. With
    // 32-pixel cells on a surface 640 wide, column 3 of row 2 starts at 2 * 32 * 640 + 96 = 41056.
    uint8_t* line =
        surface.bits + size_t(row) * kCellPixels * stride + size_t(column) * kCellPixels;
#if defined(KROMEDIT_WIDE_CELLS)
    const bool wide = WideBlitting();
#endif
    for (int c = 0; c < count; c += 2) {
        // An odd count leaves a single cell at the end: five cells go as 2, 2 and 1.
        const int n = std::min(2, count - c);
        uint8_t* dest = line + size_t(c) * kCellPixels;
#if defined(KROMEDIT_WIDE_CELLS)
        if (wide) {
            CopyCellsWide(&sources[size_t(c)], n, dest, stride);
            continue;
        }
#endif
        CopyCells(&sources[size_t(c)], n, dest, stride);
    }
}

// One cell from its drawn-out megatile, clipped to the surface.
void CopyCell(const TerrainTables& tables, uint16_t code, const Surface& surface, int column,
              int row) {
    const uint8_t* pixels = CellPixelsOfTile(tables, code);
    if (!pixels)
        pixels = kBlankCell;
    const int x = column * kCellPixels, y = row * kCellPixels;
    // The visible columns of the cell, as a half-open range. On a surface 100 wide, column 3
    // starts at x = 96 and keeps columns 0 to 3; column -1 gives left = right = 32 and is dropped.
    const int left = std::max(0, -x), right = std::min(kCellPixels, surface.width - x);
    if (left >= right)
        return;
    // Starts at the first row on the surface and stops at the surface's bottom edge, so a cell
    // wholly above or below copies nothing. The sum x + left is never negative, as left is at
    // least -x.
    for (int r = std::max(0, -y); r < kCellPixels && y + r < surface.height; ++r)
        std::memcpy(surface.bits + size_t(y + r) * surface.width + size_t(x + left),
                    pixels + r * kCellPixels + left, size_t(right - left));
}

// The oil overlay's marks in a cell's four corners: five pixels along each edge from a point two
// pixels in. A cell wholly on the surface takes them as runs, any other through DrawLine.
void DrawCornerMarks(const Surface& surface, int X, int Y, uint8_t colour) {
    // The runs below write without any bounds check, so a cell that sticks out on any side must
    // take the DrawLine path, which tests each pixel.
    if (X < 0 || Y < 0 || X + kCellPixels > surface.width || Y + kCellPixels > surface.height) {
        // DrawLine leaves out its end point: a line from 2 to 7 paints 2 to 6, and one from 30 to
        // 25 paints 30 down to 26. These are the same pixels as the runs below, so a mark looks
        // the same at the surface's edge.
        DrawLine(surface, X + 2, Y + 2, X + 7, Y + 2, colour);
        DrawLine(surface, X + 2, Y + 2, X + 2, Y + 7, colour);
        DrawLine(surface, X + 30, Y + 2, X + 25, Y + 2, colour);
        DrawLine(surface, X + 30, Y + 2, X + 30, Y + 7, colour);
        DrawLine(surface, X + 2, Y + 30, X + 7, Y + 30, colour);
        DrawLine(surface, X + 2, Y + 30, X + 2, Y + 25, colour);
        DrawLine(surface, X + 30, Y + 30, X + 25, Y + 30, colour);
        DrawLine(surface, X + 30, Y + 30, X + 30, Y + 25, colour);
        return;
    }
    const size_t stride = surface.width;
    uint8_t* cell = surface.bits + size_t(Y) * stride + size_t(X);
    for (const int edge : {2, 30}) {
        // The top marks run down from row 2, the bottom ones up from row 30.
        const int from = edge == 2 ? 2 : 26;
        // Both runs lie in row edge, columns 2 to 6 and 26 to 30. The loop after them adds the
        // upright strokes in columns 2 and 30: rows 2 to 6 for the top marks, 26 to 30 for the
        // bottom ones.
        std::memset(cell + size_t(edge) * stride + 2, colour, 5);
        std::memset(cell + size_t(edge) * stride + 26, colour, 5);
        for (int r = from; r < from + 5; ++r) {
            cell[size_t(r) * stride + 2] = colour;
            cell[size_t(r) * stride + 30] = colour;
        }
    }
}

} // namespace

// The centres are worked out once and kept, so a later change to the unit type table does not
// reach this object. With 32-pixel cells, a footprint of 2 x 3 cells has its centre at (32, 48).
CMapRenderer::CMapRenderer() {
    for (unsigned type = 0; type < kUnitTypeCount; ++type) {
        const UnitSize footprint = UnitFootprint(type);
        m_centres[type] = {int16_t(footprint.width * kCellPixels / 2),
                           int16_t(footprint.height * kCellPixels / 2)};
    }
}

void CMapRenderer::DrawMinitile(const TerrainTables& tables, uint16_t reference, uint8_t* dest,
                                size_t stride) {
    DrawMinitilePixels(tables, reference, dest, stride);
}

// The way for terrain without drawn-out megatiles: the cell's pixels are put together on each
// call, where CopyCell only copies them.
void CMapRenderer::DrawTile(const TerrainTables& tables, uint16_t code, const Surface& surface,
                            int column, int row) {
    const int x = column * kCellPixels, y = row * kCellPixels;
    if (x >= surface.width || y >= surface.height || x + kCellPixels <= 0 || y + kCellPixels <= 0)
        return;
    const bool whole =
        x >= 0 && y >= 0 && x + kCellPixels <= surface.width && y + kCellPixels <= surface.height;
    // A cell cut by the surface's edge is drawn aside and copied in part.
    uint8_t aside[kCellPixels * kCellPixels];
    // A whole cell is drawn straight into the surface. A cut one goes to the buffer with the
    // buffer's own stride, because DrawMegatilePixels is given only a pointer and a stride and
    // cannot know where the surface ends.
    uint8_t* dest = whole ? surface.bits + size_t(y) * surface.width + size_t(x) : aside;
    const size_t stride = whole ? surface.width : kCellPixels;

    DrawMegatilePixels(tables, MegatileOfTile(tables, code), dest, stride);
    if (whole)
        return;
    for (int r = 0; r < kCellPixels; ++r) {
        const int sy = y + r;
        if (sy < 0 || sy >= surface.height)
            continue;
        for (int c = 0; c < kCellPixels; ++c) {
            const int sx = x + c;
            if (sx >= 0 && sx < surface.width)
                surface.bits[size_t(sy) * surface.width + size_t(sx)] = aside[r * kCellPixels + c];
        }
    }
}

bool ClipFrameToSurface(int& left, int& top, int w, int h, int surfaceWidth, int surfaceHeight,
                        ClipBox& clip) {
    // Past this test at least one column and one row are visible, so the sizes below stay above
    // zero. On false, left, top and clip are left as they were.
    if (left >= surfaceWidth || left + w <= 0 || top >= surfaceHeight || top + h <= 0)
        return false;
    int width = w, height = h;
    clip = ClipBox{};
    // The columns cut off on the left are counted before left moves to 0. A frame 40 wide at left
    // = -10 gets clip.left = 10 and width = 30.
    if (left < 0) {
        clip.left = int16_t(-left);
        width = w + left;
        left = 0;
    }
    if (top < 0) {
        clip.top = int16_t(-top);
        height = h + top;
        top = 0;
    }
    // Must follow the left cut, since it uses the moved left and the reduced width. In the example
    // of 40 columns at -10, a surface only 20 wide brings the width down from 30 to 20.
    if (surfaceWidth - left <= width)
        width = surfaceWidth - left;
    if (surfaceHeight - top <= height)
        height = surfaceHeight - top;
    clip.width = int16_t(width);
    clip.height = int16_t(height);
    // The last visible column and row, inclusive and counted within the frame: clip.left = 10 with
    // a width of 20 gives 29.
    clip.right = int16_t(clip.left + width - 1);
    clip.bottom = int16_t(clip.top + height - 1);
    return true;
}

// The frame index is the caller's choice; the unit's facing decides only the mirroring here. The
// type is tested first because it indexes the table of centres.
bool CMapRenderer::DrawUnit(const CKromUnit& unit, const void* sprite, unsigned frameIndex,
                            int originX, int originY, int layer) const {
    const Surface* surface = CurrentSurface();
    if (!surface || !sprite || unit.m_nType >= kUnitTypeCount)
        return false;
    // The sprites loaded at start-up are decoded on first use; any other is drawn from its runs.
    const DecodedFrame* decoded = nullptr;
    // The sprite is recognised by its address, so the same data at another address is drawn from
    // its runs.
    if (sprite == UnitSprite(unit.m_nType))
        decoded = DecodedUnitSprite(unit.m_nType);
    else if (sprite == MarkerSprite())
        decoded = DecodedMarkerSprite();
    return DrawFrame(unit, sprite, decoded, frameIndex, originX, originY, layer, *surface);
}

bool CMapRenderer::DrawFrame(const CKromUnit& unit, const void* sprite, const DecodedFrame* decoded,
                             unsigned frameIndex, int originX, int originY, int layer,
                             const Surface& surface) const {
    PlacedFrame placed;
    if (!PlaceFrame(unit, sprite, decoded, frameIndex, originX, originY, layer, surface, placed))
        return false;
    // The frame was clipped to the surface passed in, but the blitters draw into their current
    // one. The two must be the same, as they are when DrawUnit calls this.
    BlitPlaced(placed);
    return true;
}

bool CMapRenderer::PlaceFrame(const CKromUnit& unit, const void* sprite,
                              const DecodedFrame* decoded, unsigned frameIndex, int originX,
                              int originY, int layer, const Surface& surface,
                              PlacedFrame& placed) const {
    // A building sprite holds one frame; a facing cannot reach past what was loaded.
    if (frameIndex >= FrameCount(sprite))
        frameIndex = 0;
    // The box is the size all offsets count from: frame.x and frame.y place the frame inside it,
    // and the box is centred on the footprint's centre.
    int boxWidth = 0, boxHeight = 0;
    const SpriteFrame frame = GetSpriteFrame(sprite, frameIndex, &boxWidth, &boxHeight);
    const int w = frame.width, h = frame.height;
    // An empty frame counts as not drawn, so callers need no case for it.
    if (w == 0 || h == 0)
        return false;
    const int hw = boxWidth / 2, hh = boxHeight / 2;
    // The type is not tested here; the callers reject types past the table first.
    const UnitCentre centre = m_centres[unit.m_nType];
    // Positions are relative to the origin cell, in surface pixels. In the line for cy, doubling
    // the rows lets a layer count as half a cell: unit row 5, origin row 3 and layer 1 give (4 -
    // 1) * 16 = 48 instead of 64, before the centre is added.
    const int cx = (unit.m_x - originX) * kCellPixels + centre.x;
    // An upper-layer unit stands half a cell higher.
    const int cy = ((unit.m_y - originY) * 2 - layer) * (kCellPixels / 2) + centre.y;
    const bool mirrored = unit.m_nFacing >= 5 && unit.m_nFacing < 8;
    // Mirroring turns the frame's place within the box as well as its pixels. With cx = 100, hw =
    // 36, frame.x = 10 and w = 40, the plain frame spans 74 to 114 and the mirrored one 86 to 126,
    // at equal distances from the centre.
    int left = mirrored ? cx + hw - frame.x - w : cx - hw + frame.x;
    int top = cy - hh + frame.y;
    if (!ClipFrameToSurface(left, top, w, h, surface.width, surface.height, placed.clip))
        return false;
    placed.frame = frame;
    // Uses the index after the fallback to frame 0, so the decoded frame and the run frame are the
    // same one.
    placed.decoded = decoded ? &decoded[frameIndex] : nullptr;
    placed.x = left;
    placed.y = top;
    placed.mirrored = mirrored;
    return true;
}

void CMapRenderer::BlitPlaced(const PlacedFrame& placed) {
    // The decoded frame's blitter takes the mirroring as an argument; frames drawn from their runs
    // have a separate blitter for each direction.
    if (placed.decoded)
        BlitDecodedFrame(placed.x, placed.y, placed.decoded, &placed.clip, placed.mirrored);
    else if (placed.mirrored)
        BlitFrameMirrored(placed.x, placed.y, &placed.frame, &placed.clip);
    else
        BlitFrame(placed.x, placed.y, &placed.frame, &placed.clip);
}

void CMapRenderer::Render(const CKromeditDoc& doc, const Surface& surface, int originX, int originY,
                          const Rect& dirty, bool oilOverlay) const {
    if (!doc.m_pTiles || !surface.bits)
        return;
    // Map, held and dirty are all in map pixels, so they can be intersected directly. Only the
    // passes below subtract the origin.
    const Rect map(0, 0, doc.m_nWidth * kCellPixels, doc.m_nHeight * kCellPixels);
    const Rect held(originX * kCellPixels, originY * kCellPixels,
                    originX * kCellPixels + surface.width, originY * kCellPixels + surface.height);
    const Rect area = dirty.Intersect(map).Intersect(held);
    if (area.IsEmpty())
        return;
    // Rounded outwards to whole cells: pixels 40 to 70 give left 40 / 32 = 1 and right (70 + 31) /
    // 32 = 3, so cells 1 and 2 are drawn. The area lies within the map, so no value is negative
    // and the divisions round down.
    const Rect cells(area.left / kCellPixels, area.top / kCellPixels,
                     (area.right + kCellPixels - 1) / kCellPixels,
                     (area.bottom + kCellPixels - 1) / kCellPixels);
    const Rect reach =
        cells.Inflated(kUnitReach).Intersect(Rect(0, 0, doc.m_nWidth, doc.m_nHeight));

    // The cells come first because they overwrite whatever was there. The later passes clip to the
    // surface and not to these cells, so a unit may also paint outside them.
    DrawCells(doc, surface, originX, originY, cells);
    const std::vector<const CKromUnit*>& units = UnitsToDraw(doc, reach);
    DrawUnits(units, surface, originX, originY);
    if (doc.CountSelected(nullptr) > 0)
        DrawSelectionFrames(doc, units, surface, originX, originY);
    // Covers reach and not just the cells, because the units drawn again may have painted over
    // marks in the cells around.
    if (oilOverlay)
        DrawOilOverlay(doc, surface, originX, originY, reach);
}

void CMapRenderer::DrawCells(const CKromeditDoc& doc, const Surface& surface, int originX,
                             int originY, const Rect& cells) const {
    const TerrainTables tables = doc.DrawnTerrain();
    // Only the right and bottom edges need a test: the cells were cut to what the surface shows,
    // so none starts left of or above the origin. A surface 100 wide with its origin at 0 and
    // cells.right = 4 needs 128 pixels and takes the cell-by-cell way.
    const bool wholeCells = (cells.right - originX) * kCellPixels <= surface.width &&
                            (cells.bottom - originY) * kCellPixels <= surface.height;
    for (int row = cells.top; row < cells.bottom; ++row) {
        // Points to column 0 of the map row, so codes is indexed by map column, while the surface
        // wants the column less the origin.
        const uint16_t* codes = &doc.m_pTiles[size_t(row) * size_t(doc.m_nWidth)];
        if (tables.megatilePixels && wholeCells) {
            CopyCellRow(tables, codes + cells.left, cells.Width(), surface, cells.left - originX,
                        row - originY, m_sources);
            continue;
        }
        for (int col = cells.left; col < cells.right; ++col) {
            if (tables.megatilePixels)
                CopyCell(tables, codes[col], surface, col - originX, row - originY);
            else
                DrawTile(tables, codes[col], surface, col - originX, row - originY);
        }
    }
}

const std::vector<const CKromUnit*>& CMapRenderer::UnitsToDraw(const CKromeditDoc& doc,
                                                               const Rect& reach) const {
    const CUnitList& list = doc.m_units;
    // A view works out what a change redraws before it renders it: the same units twice.
    if (m_pUnitsOf == &list && m_nUnitsGeneration == list.Generation() && m_rcUnitsReach == reach)
        return m_units;
    // The key is stored along with the result it describes; any new input that changes which units
    // are found must join both the key and the test above. The returned reference is to the member
    // itself, so the next search overwrites what a caller still holds.
    m_pUnitsOf = &list;
    m_nUnitsGeneration = list.Generation();
    m_rcUnitsReach = reach;
    m_units.clear();
    // A render of most of the map meets most of the list: one walk of it in order costs less
    // than finding the same units in the buckets and sorting them.
    const int64_t mapCells = int64_t(doc.m_nWidth) * doc.m_nHeight;
    // Taken when reach covers at least half of the map. On a map of 100 x 100 cells, a reach of 80
    // x 70 gives 11200 against 10000 and walks the list; one of 40 x 30 gives 2400 and asks the
    // buckets. The 64-bit product keeps large maps from overflowing.
    if (int64_t(reach.Width()) * reach.Height() * 2 >= mapCells) {
        for (int i = 0; i < list.GetSize(); ++i)
            if (reach.Contains(list[i]->m_x, list[i]->m_y))
                m_units.push_back(list[i]);
        return m_units;
    }
    m_found.clear();
    list.UnitsCornerIn(reach, m_found);
    // Units that overlap are painted in this order, the later ones on top. Without the sort, the
    // same units could stack differently depending on which of the two searches found them.
    CUnitList::PutInListOrder(m_found);
    m_units.assign(m_found.begin(), m_found.end());
    return m_units;
}

void CMapRenderer::DrawUnits(const std::vector<const CKromUnit*>& units, const Surface& surface,
                             int originX, int originY) const {
    // The blitters take no surface argument, so it is set for the whole pass and put back at the
    // end. Leaving early in between would leave them pointing at the caller's surface.
    const Surface* previous = CurrentSurface();
    SetCurrentSurface(&surface);
    const void* marker = MarkerSprite();
    // Without this test PlaceFrame would fall back to frame 0 for a marker sprite that is too
    // short, and draw the wrong frame.
    const bool markers = marker && FrameCount(marker) > kMarkerFrame;
    const DecodedFrame* markerFrames = nullptr;
    // Neighbours in the list often share an owner: the colours are set only when the owner
    // changes, and only once a frame is about to be drawn. The marker under a flyer shows the
    // colours the unit before it left.
    unsigned colours = ~0u;
    // True while colours names an owner whose colours are not yet set. For drawn units of owners
    // 2, 2 and 5, SetPlayerColours runs twice: before the first frame and before the third unit's
    // own frame.
    bool pending = false;
    PlacedFrame placed;
    const auto draw = [&] {
        if (pending)
            SetPlayerColours(colours);
        pending = false;
        BlitPlaced(placed);
    };
    const size_t count = units.size();
    for (size_t i = 0; i < count; ++i) {
        // The units' records lie all over the heap and left the cache while the cells were drawn.
        constexpr size_t kAhead = 8;
        // The bound matters because the prefetch reads the vector's element itself to get the
        // address.
        if (i + kAhead < count)
            __builtin_prefetch(units[i + kAhead]);
        const CKromUnit& unit = *units[i];
        if (unit.m_nType >= kUnitTypeCount)
            continue;
        const void* sprite = UnitSprite(unit.m_nType);
        if (!sprite)
            continue;
        // A facing past 7 takes frame 0, and PlaceFrame mirrors only 5 to 7, so such a unit is
        // drawn plain.
        const unsigned facing = unit.m_nFacing < 8 ? unit.m_nFacing : 0;
        // The marker is placed with layer 0, so it lies on the ground while the unit stands
        // higher, and it is drawn first so that the unit covers it.
        if (unit.m_nLayer != 0 && markers) {
            if (!markerFrames)
                markerFrames = DecodedMarkerSprite();
            if (PlaceFrame(unit, marker, markerFrames, kMarkerFrame, originX, originY, 0, surface,
                           placed))
                draw();
        }
        // Must stay after the marker, which would otherwise be drawn in this unit's colours
        // instead of those already chosen.
        if (unit.m_nPlayer != colours) {
            colours = unit.m_nPlayer;
            pending = true;
        }
        // A unit off the surface draws nothing and leaves pending set, so the next frame drawn, or
        // the end of the pass, sets the colours.
        if (PlaceFrame(unit, sprite, DecodedUnitSprite(unit.m_nType), kFrameOfFacing[facing],
                       originX, originY, unit.m_nLayer, surface, placed))
            draw();
    }
    // The table is left as drawing the units one by one leaves it.
    if (pending)
        SetPlayerColours(colours);
    SetCurrentSurface(previous);
}

void CMapRenderer::DrawSelectionFrames(const CKromeditDoc& doc,
                                       const std::vector<const CKromUnit*>& units,
                                       const Surface& surface, int originX, int originY) const {
    const int shiftX = originX * kCellPixels, shiftY = originY * kCellPixels;
    const uint8_t white = NearestColour(doc.m_colorTable, 255, 255, 255);
    for (const CKromUnit* framed : units) {
        const CKromUnit& unit = *framed;
        // A type without a sprite still gets its frame: Grab selects it and Delete removes it.
        if (!unit.IsSelected() || unit.m_nType >= kUnitTypeCount)
            continue;
        const UnitCentre centre = m_centres[unit.m_nType];
        const UnitSize box = UnitSelectionBox(unit.m_nType);
        // The box is centred on the footprint and moved one pixel up and left, in map pixels until
        // Offset takes off the origin. A unit in column 10 with centre 32 and a box 64 wide gets
        // left = 320 + 32 - 32 - 1 = 319. The layer is not used, so the frame of a raised unit
        // stays at ground height.
        const int left = unit.m_x * kCellPixels + centre.x - box.width / 2 - 1;
        const int top = unit.m_y * kCellPixels + centre.y - box.height / 2 - 1;
        FrameRect(surface,
                  Rect(left, top, left + box.width, top + box.height).Offset(-shiftX, -shiftY),
                  white);
    }
}

void CMapRenderer::DrawOilOverlay(const CKromeditDoc& doc, const Surface& surface, int originX,
                                  int originY, const Rect& reach) const {
    if (!doc.m_pSquares || !doc.m_pOil)
        return;
    const int shiftX = originX * kCellPixels, shiftY = originY * kCellPixels;
    // Looked up at the first oil found: most renders meet none.
    bool found = false;
    uint8_t green = 0, black = 0;
    const uint16_t* squares = doc.m_pSquares.get();
    const uint8_t* oil = doc.m_pOil.get();
    const size_t mapWidth = size_t(doc.m_nWidth);
    // Oil is looked up only at even columns and rows, so an odd start moves up by one: 5 becomes
    // 6, and 4 stays.
    const int left = reach.left + (reach.left & 1);
    for (int y = reach.top + (reach.top & 1); y < reach.bottom; y += 2) {
        // The passes before pushed the squares out of the cache: fetch two oil rows ahead, so
        // that the reads of a row do not wait for memory one line after another.
        if (y + 4 < reach.bottom) {
            // The steps of 32 two-byte squares and 64 one-byte oil entries are both 64 bytes, one
            // cache line on x86-64. The row need not start on a line boundary, so the steps can
            // miss its last line; the extra fetch at reach.right - 1 covers that.
            const size_t ahead = size_t(y + 4) * mapWidth;
            for (int x = left; x < reach.right; x += 32)
                __builtin_prefetch(squares + ahead + size_t(x));
            __builtin_prefetch(squares + ahead + size_t(reach.right - 1));
            for (int x = left; x < reach.right; x += 64)
                __builtin_prefetch(oil + ahead + size_t(x));
            __builtin_prefetch(oil + ahead + size_t(reach.right - 1));
        }
        const uint16_t* row = squares + size_t(y) * mapWidth;
        for (int x = left; x < reach.right; x += 2) {
            // The row's own bits are tested first, so OilAmount is called only for water squares.
            if (!(row[x] & kSquareWater))
                continue;
            const unsigned amount = doc.OilAmount(x, y);
            if (amount == 0)
                continue;
            if (!found) {
                found = true;
                green = NearestColour(doc.m_colorTable, 0, 255, 0);
                black = NearestColour(doc.m_colorTable, 0, 0, 0);
            }
            // Either may be negative or past the surface, as reach is wider than the drawn cells.
            // DrawNumber and DrawCornerMarks both clip for themselves.
            const int X = x * kCellPixels - shiftX, Y = y * kCellPixels - shiftY;
            DrawNumber(surface, Rect(X, Y, X + kCellPixels, Y + kCellPixels), amount / kOilPerLevel,
                       green);
            DrawCornerMarks(surface, X, Y, black);
        }
    }
}
