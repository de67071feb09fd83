#pragma once
// Draws cells, units, selection frames and the oil overlay of a document into an 8-bit surface.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/TerrainLookup.h"
#include "engine/Blitters.h"
#include "engine/UnitTypeTable.h"
#include "platform/Rect.h"

class CKromeditDoc;
class CKromUnit;
class CUnitList;

// Where a unit's footprint centre lies from its top-left corner, in pixels.
struct UnitCentre {
    int16_t x;
    int16_t y;
};

// Clips a frame of w x h pixels whose top-left pixel would be at (left, top) to a surface of
// surfaceWidth x surfaceHeight: moves (left, top) onto the surface and fills clip with the hidden
// columns and rows and the visible size. False when nothing of the frame is on the surface.
bool ClipFrameToSurface(int& left, int& top, int w, int h, int surfaceWidth, int surfaceHeight,
                        ClipBox& clip);

// A render draws again the units whose top-left cell lies within this many cells of the drawn
// cells, since sprites reach past their footprints.
constexpr int kUnitReach = 3;

class CMapRenderer {
public:
    // Takes the unit centre offsets from the unit type table, which must be loaded.
    CMapRenderer();

    // Renders the cells that dirty (map pixels) touches into surface, whose pixel (0, 0) shows
    // the top-left corner of cell (originX, originY): their tiles, the units whose top-left cell
    // lies within kUnitReach cells of them, the selection frames and, when oilOverlay is set, the
    // oil amounts. The blitters' current surface is put back as it was.
    void Render(const CKromeditDoc& doc, const Surface& surface, int originX, int originY,
                const Rect& dirty, bool oilOverlay) const;

    // One 8 x 8 minitile, flipped as the reference's low two bits say; colour 0 when the
    // reference lies past the minitile table.
    static void DrawMinitile(const TerrainTables& tables, uint16_t reference, uint8_t* dest,
                             size_t stride);
    // One cell's megatile at surface column and row (in cells), clipped to the surface; colour 0
    // for a code whose group or megatile lies past its table.
    static void DrawTile(const TerrainTables& tables, uint16_t code, const Surface& surface,
                         int column, int row);
    // Places, clips and blits one frame of a unit into the blitters' current surface; the facing
    // chooses the mirroring. False when nothing of it lies on the surface.
    bool DrawUnit(const CKromUnit& unit, const void* sprite, unsigned frame, int originX,
                  int originY, int layer) const;

    UnitCentre CentreOf(unsigned type) const { return m_centres[type]; }

    // The units whose top-left cell lies in reach (in cells), in list order: those a render of
    // the cells reach was widened from draws. Kept until the next call; asked again for the same
    // reach while no unit came or went, it answers without a search.
    const std::vector<const CKromUnit*>& UnitsToDraw(const CKromeditDoc& doc,
                                                     const Rect& reach) const;

private:
    // The passes of a render, in the order they paint.
    void DrawCells(const CKromeditDoc& doc, const Surface& surface, int originX, int originY,
                   const Rect& cells) const;
    void DrawUnits(const std::vector<const CKromUnit*>& units, const Surface& surface, int originX,
                   int originY) const;
    // Where a unit's frame goes on the surface, and what it is drawn from.
    struct PlacedFrame {
        SpriteFrame frame;
        const DecodedFrame* decoded; // null: drawn from the frame's runs
        ClipBox clip;
        int x;
        int y;
        bool mirrored;
    };
    // DrawUnit once the sprite's decoded frames (or null, to draw from the runs) are known.
    bool DrawFrame(const CKromUnit& unit, const void* sprite, const DecodedFrame* decoded,
                   unsigned frameIndex, int originX, int originY, int layer,
                   const Surface& surface) const;
    // Where DrawFrame draws; false when nothing of the frame lies on the surface.
    bool PlaceFrame(const CKromUnit& unit, const void* sprite, const DecodedFrame* decoded,
                    unsigned frameIndex, int originX, int originY, int layer,
                    const Surface& surface, PlacedFrame& placed) const;
    static void BlitPlaced(const PlacedFrame& placed);
    void DrawSelectionFrames(const CKromeditDoc& doc, const std::vector<const CKromUnit*>& units,
                             const Surface& surface, int originX, int originY) const;
    void DrawOilOverlay(const CKromeditDoc& doc, const Surface& surface, int originX, int originY,
                        const Rect& reach) const;

    UnitCentre m_centres[kUnitTypeCount];
    // Scratch space kept between renders, so that a render allocates nothing.
    mutable std::vector<const uint8_t*> m_sources;
    mutable std::vector<CKromUnit*> m_found;
    mutable std::vector<const CKromUnit*> m_units;
    // What m_units was found for.
    mutable const CUnitList* m_pUnitsOf = nullptr;
    mutable uint64_t m_nUnitsGeneration = 0;
    mutable Rect m_rcUnitsReach;
};
