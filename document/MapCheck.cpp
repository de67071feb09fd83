/*
 * Checks a map for faults and words the findings. CheckMap runs a CMapCheckProgress to its end in
 * one call, while other callers can Advance it in shares; the phases keep a fixed order over
 * units, then cells, then side bytes and chunk bits. The occupancy counts filled in one phase are
 * read by the next to find overlaps, so that order matters. Findings are stored as numbers, and
 * MapProblemText turns one into a sentence later, looking the unit up again.
 */
#include "document/MapCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "document/KromeditDoc.h"
#include "document/MapFile.h"
#include "engine/Sprites.h"

namespace {

constexpr unsigned kPeasant = 2, kPeon = 3;
constexpr unsigned kHumanTownhall = 74, kOrcTownhall = 75;

enum UnitTerrainReason { kOutside, kOddCell, kWrongTerrain };
// Bits, so that a player lacking both gets 1 | 2 = 3 in a single finding.
enum PlayerLack { kNoTownhall = 1, kNoWorker = 2 };

std::string Cell(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

std::string TypeLabel(unsigned type) {
    const char* name = type < kUnitTypeCount ? UnitName(type) : nullptr;
    return "type " + std::to_string(type) + (name && *name ? std::string(" (") + name + ")" : "");
}

// Which of two occupancy classes a type fills: 1 ground units and buildings, 2 air, 0 none.
int OccupancyClass(unsigned type) {
    if (IsAirUnitType(type))
        return 2;
    if (IsLandUnitType(type) || IsSeaUnitType(type) || IsBuildingType(type))
        return 1;
    return 0;
}

template <typename Visit>
void VisitFootprint(const CKromeditDoc& doc, const CKromUnit& u, Visit&& visit) {
    // Clipping to the map keeps the index handed to visit in range for a unit hanging over an
    // edge: one at x = -1 and 3 wide visits columns 0 and 1 only.
    const UnitSize size = UnitCellFootprint(u.m_nType);
    for (int y = std::max(u.m_y, 0); y < std::min(u.m_y + size.height, doc.m_nHeight); ++y)
        for (int x = std::max(u.m_x, 0); x < std::min(u.m_x + size.width, doc.m_nWidth); ++x)
            visit(size_t(y) * size_t(doc.m_nWidth) + size_t(x));
}

void CountPlayerUnit(const CKromUnit& u, MapCheckReport& report) {
    if (u.m_nPlayer >= 8)
        return;
    PlayerSummary& p = report.players[u.m_nPlayer];
    // A Goldmine fails the first test and, being a building, the second as well, so it adds to
    // neither count.
    if (IsBuildingType(u.m_nType) && u.m_nType != kGoldmineType)
        ++p.buildings;
    else if (!IsBuildingType(u.m_nType))
        ++p.units;
    p.townhall = p.townhall || u.m_nType == kHumanTownhall || u.m_nType == kOrcTownhall;
    p.worker = p.worker || u.m_nType == kPeasant || u.m_nType == kPeon;
}

void CheckPlayerSummaries(MapCheckReport& report) {
    for (int n = 0; n < 8; ++n) {
        const PlayerSummary& p = report.players[n];
        // A player with nothing on the map is passed over, whatever is lacking. One with units and
        // a worker but no Townhall gets 1 | 0 = 1; n + 1 turns the index into the player number
        // shown.
        const int lack = (p.townhall ? 0 : kNoTownhall) | (p.worker ? 0 : kNoWorker);
        if (p.units + p.buildings != 0 && lack != 0)
            report.problems.push_back({MapProblemKind::Player, -1, -1, -1, n + 1, lack});
    }
}

// Per cell and class, how many units stand there (saturating): overlaps in one pass each.
void CountOccupant(const CKromeditDoc& doc, const CKromUnit& u, uint8_t* count) {
    if (const int c = OccupancyClass(u.m_nType))
        VisitFootprint(doc, u, [&](size_t at) {
            // Two counters per cell, ground first: cell 5 uses 10 for class 1 and 11 for class 2.
            // Stopping at 255 matters because wrapping to 0 would hide the overlap from CheckUnit.
            uint8_t& n = count[at * 2 + size_t(c - 1)];
            n = uint8_t(n < 255 ? n + 1 : n);
        });
}

void CheckUnit(const CKromeditDoc& doc, int i, const uint8_t* count, MapCheckReport& report) {
    const CKromUnit& u = *doc.m_units[i];
    auto add = [&](MapProblemKind kind, int detail) {
        report.problems.push_back({kind, u.m_x, u.m_y, i, detail, 0});
    };
    if (u.m_nType >= kUnitTypeCount || !UnitSprite(u.m_nType))
        add(MapProblemKind::UnitType, u.m_nType);
    // A type beyond the table gets just the finding above; one that merely lacks a sprite goes on
    // to the terrain and overlap checks.
    if (u.m_nType >= kUnitTypeCount)
        return;
    // At most one terrain finding per unit. The parity test ORs the coordinates, so one odd value
    // is enough: 4 | 7 = 7, and 7 & 1 is 1. CanStayOnTerrain is asked only about cells inside the
    // map.
    if (!doc.IsInside(u.m_x, u.m_y))
        add(MapProblemKind::UnitTerrain, kOutside);
    else if (IsEvenCellType(u.m_nType) && ((u.m_x | u.m_y) & 1))
        add(MapProblemKind::UnitTerrain, kOddCell);
    else if (!doc.CanStayOnTerrain(u.m_x, u.m_y, u.m_nType))
        add(MapProblemKind::UnitTerrain, kWrongTerrain);
    // CountOccupant has counted this unit too, so a shared cell shows 2 or more. Each overlapping
    // unit gets its own finding, one however many cells it shares.
    const int c = OccupancyClass(u.m_nType);
    bool shared = false;
    if (c)
        VisitFootprint(doc, u,
                       [&](size_t at) { shared = shared || count[at * 2 + size_t(c - 1)] > 1; });
    if (shared)
        add(MapProblemKind::UnitOverlap, 0);
}

void CheckTile(const CKromeditDoc& doc, int x, int y, MapCheckReport& report) {
    const int w = doc.m_nWidth, h = doc.m_nHeight;
    auto tile = [&](int tx, int ty) { return doc.m_pTiles[size_t(ty) * w + tx]; };
    const uint16_t code = tile(x, y);
    const TileGroup* group = doc.TileGroupOf(code);
    // The group is tested for null before its variants are read. A code that only lacks its
    // variant still has its edges compared.
    if (!group || group->megatiles[TileVariantOfCode(code)] == 0)
        report.problems.push_back({MapProblemKind::TileCode, x, y, -1, code, group ? 1 : 0});
    if (!group)
        return;
    // Right edge (top, bottom) against the left edge of the cell to the right, bottom edge
    // (left, right) against the top edge of the cell below; a tile outside the table has no
    // edges to compare.
    uint8_t edges[8], next[8];
    // Slots as compared here: 0 and 1 left, 2 and 3 top, 4 and 5 right, 6 and 7 bottom. Looking
    // only right and down visits each pair of neighbours once, and a bad join is reported at the
    // left or upper cell.
    doc.GetTileEdges(code, edges);
    if (x + 1 < w && doc.TileGroupOf(tile(x + 1, y))) {
        doc.GetTileEdges(tile(x + 1, y), next);
        if (edges[4] != next[0] || edges[5] != next[1])
            report.problems.push_back({MapProblemKind::TileEdges, x, y, -1, 0, 0});
    }
    if (y + 1 < h && doc.TileGroupOf(tile(x, y + 1))) {
        doc.GetTileEdges(tile(x, y + 1), next);
        if (edges[6] != next[2] || edges[7] != next[3])
            report.problems.push_back({MapProblemKind::TileEdges, x, y, -1, 1, 0});
    }
}

// Each even cell's amount is the word at bytes x and x + 1; every other byte must be 0.
void CheckOilPair(const CKromeditDoc& doc, int x, int y, MapCheckReport& report) {
    const int w = doc.m_nWidth;
    const size_t at = size_t(y) * w + x;
    // With an odd width the last column has no partner byte, and x + 1 < w keeps the test from
    // reading the next row's first byte.
    const bool any = doc.m_pOil[at] != 0 || (x + 1 < w && doc.m_pOil[at + 1] != 0);
    if (any && !doc.OilAllowed(x, y))
        report.problems.push_back({MapProblemKind::Oil, x, y, -1, 0, 0});
}

void CheckSidesAndChunks(const CKromeditDoc& doc, MapCheckReport& report) {
    for (int n = 0; n < 8; ++n)
        if (doc.m_sides[n] > 1)
            report.problems.push_back(
                {MapProblemKind::SideByte, -1, -1, -1, n + 1, int(doc.m_sides[n])});
    // No bits at all means no chunk was recorded by a load, so there is no file to find chunks
    // missing from.
    if (doc.m_nChunksRead == 0)
        return;
    for (int i = 0; i < kMapChunkCount; ++i)
        if (!(doc.m_nChunksRead & (1u << i)))
            report.problems.push_back({MapProblemKind::MissingChunk, -1, -1, -1, i, 0});
}

} // namespace

const char* MapProblemName(MapProblemKind kind) {
    switch (kind) {
    case MapProblemKind::Player:
        return "player";
    case MapProblemKind::UnitTerrain:
        return "unit-terrain";
    case MapProblemKind::UnitOverlap:
        return "unit-overlap";
    case MapProblemKind::UnitType:
        return "unit-type";
    case MapProblemKind::TileCode:
        return "tile-code";
    case MapProblemKind::TileEdges:
        return "tile-edges";
    case MapProblemKind::Oil:
        return "oil";
    case MapProblemKind::SideByte:
        return "side-byte";
    case MapProblemKind::MissingChunk:
        return "missing-chunk";
    }
    return "unknown";
}

std::string MapProblemText(const CKromeditDoc& doc, const MapProblem& p) {
    const std::string cell = "cell " + Cell(p.x, p.y);
    // p.unit indexes the current list, so show a finding against the same units it was made from.
    // An index out of range, such as -1, gives empty text.
    const std::string unit = p.unit >= 0 && p.unit < doc.m_units.GetSize()
                                 ? TypeLabel(doc.m_units[p.unit]->m_nType) + " at " + Cell(p.x, p.y)
                                 : std::string();
    switch (p.kind) {
    case MapProblemKind::Player:
        return "player " + std::to_string(p.detail) + " has " +
               (p.detail2 == (kNoTownhall | kNoWorker) ? "no Townhall and no worker"
                : p.detail2 == kNoTownhall             ? "no Townhall"
                                                       : "no worker");
    case MapProblemKind::UnitTerrain:
        return unit + (p.detail == kOutside   ? ": outside the map"
                       : p.detail == kOddCell ? ": odd cell for a sea or air unit"
                                              : ": wrong terrain");
    case MapProblemKind::UnitOverlap:
        return unit + ": overlaps another unit";
    case MapProblemKind::UnitType:
        return unit + (p.detail >= int(kUnitTypeCount) ? ": no such type (above 102)"
                                                       : ": the type has no graphics");
    case MapProblemKind::TileCode:
        return cell + ": tile code " + std::to_string(p.detail) +
               (p.detail2 ? " names a variant its group does not have"
                          : " is outside the tile group table");
    case MapProblemKind::TileEdges:
        return cell + (p.detail == 0
                           ? ": its right edge does not join cell " + Cell(p.x + 1, p.y)
                           : ": its bottom edge does not join cell " + Cell(p.x, p.y + 1));
    case MapProblemKind::Oil:
        return cell + ": oil on a cell that is not an even water cell";
    case MapProblemKind::SideByte:
        return "player " + std::to_string(p.detail) + ": side byte " + std::to_string(p.detail2) +
               " is neither 0 (Human) nor 1 (Orc)";
    case MapProblemKind::MissingChunk:
        return std::string("the file has no \"") +
               (p.detail >= 0 && p.detail < kMapChunkCount ? kMapChunkTags[p.detail] : "?") +
               "\" chunk";
    }
    return std::string();
}

// Without a map the check starts out finished: Advance returns true at once and the report stays
// empty.
CMapCheckProgress::CMapCheckProgress(const CKromeditDoc& doc) : m_doc(doc) {
    if (!doc.HasMap())
        m_nPhase = kDone;
}

CMapCheckProgress::~CMapCheckProgress() = default;

// Resumes from m_nPhase and m_nIndex, and carries unused items into the next phase. With 300 cells
// left in the tile phase, Advance(256) does 256 and returns false; the next call does 44 and has
// 212 left for oil. Zero items only asks whether it is done.
bool CMapCheckProgress::Advance(size_t items) {
    const CKromeditDoc& doc = m_doc;
    const size_t units = size_t(doc.m_units.GetSize());
    const size_t cells = doc.CellCount();
    const auto next = [&] {
        ++m_nPhase;
        m_nIndex = 0;
    };
    while (items > 0 && m_nPhase != kDone) {
        switch (m_nPhase) {
        case kPlayers:
            for (; m_nIndex < units && items > 0; ++m_nIndex, --items)
                CountPlayerUnit(*doc.m_units[int(m_nIndex)], m_report);
            if (m_nIndex < units)
                return false;
            CheckPlayerSummaries(m_report);
            // make_unique zeroes the array, which the counting relies on.
            m_pCount = std::make_unique<uint8_t[]>(cells * 2);
            next();
            break;
        case kOccupancy:
            for (; m_nIndex < units && items > 0; ++m_nIndex, --items)
                CountOccupant(doc, *doc.m_units[int(m_nIndex)], m_pCount.get());
            if (m_nIndex < units)
                return false;
            next();
            break;
        case kUnits:
            for (; m_nIndex < units && items > 0; ++m_nIndex, --items)
                CheckUnit(doc, int(m_nIndex), m_pCount.get(), m_report);
            if (m_nIndex < units)
                return false;
            m_pCount.reset();
            next();
            break;
        case kTiles:
            for (; m_nIndex < cells && items > 0; ++m_nIndex, --items)
                CheckTile(doc, int(m_nIndex % size_t(doc.m_nWidth)),
                          int(m_nIndex / size_t(doc.m_nWidth)), m_report);
            if (m_nIndex < cells)
                return false;
            next();
            break;
        case kOil: {
            // Even cells only, row by row, as the words of the oil layer lie.
            const size_t w = size_t(doc.m_nWidth);
            for (; m_nIndex < cells && items > 0; --items) {
                const size_t x = m_nIndex % w, y = m_nIndex / w;
                CheckOilPair(doc, int(x), int(y), m_report);
                // The jump to the next row is what an odd width needs: at width 5 the columns are
                // 0, 2 and 4, then cell 5 follows. A plain step of 2 would land on cell 6, column
                // 1.
                m_nIndex = x + 2 < w ? m_nIndex + 2 : (y + 1) * w;
            }
            if (m_nIndex < cells)
                return false;
            next();
            break;
        }
        case kSides:
            // This phase costs no items, yet the loop needs at least one left to enter it.
            CheckSidesAndChunks(doc, m_report);
            next();
            break;
        }
    }
    return m_nPhase == kDone;
}

MapCheckReport CheckMap(const CKromeditDoc& doc) {
    CMapCheckProgress progress(doc);
    progress.Advance(SIZE_MAX);
    return progress.TakeReport();
}
