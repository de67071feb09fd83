#include "document/MapCheck.h"

#include <memory>

#include "document/KromeditDoc.h"
#include "document/MapFile.h"
#include "engine/Sprites.h"

namespace {

constexpr unsigned kPeasant = 2, kPeon = 3;
constexpr unsigned kHumanTownhall = 74, kOrcTownhall = 75;

std::string Cell(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

std::string TypeLabel(unsigned type) {
    const char* name = type < kUnitTypeCount ? UnitName(type) : nullptr;
    return "type " + std::to_string(type) + (name && *name ? std::string(" (") + name + ")" : "");
}

void CheckPlayers(const CKromeditDoc& doc, MapCheckReport& report) {
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& u = *doc.m_units[i];
        if (u.m_nPlayer >= 8)
            continue;
        PlayerSummary& p = report.players[u.m_nPlayer];
        if (IsBuildingType(u.m_nType) && u.m_nType != kGoldmineType)
            ++p.buildings;
        else if (!IsBuildingType(u.m_nType))
            ++p.units;
        p.townhall = p.townhall || u.m_nType == kHumanTownhall || u.m_nType == kOrcTownhall;
        p.worker = p.worker || u.m_nType == kPeasant || u.m_nType == kPeon;
    }
    for (int n = 0; n < 8; ++n) {
        const PlayerSummary& p = report.players[n];
        if (p.units + p.buildings == 0 || (p.townhall && p.worker))
            continue;
        report.problems.push_back({MapProblemKind::Player, -1, -1, -1,
                                   "player " + std::to_string(n + 1) + " has no " +
                                       (p.townhall ? "worker"
                                        : p.worker ? "Townhall"
                                                   : "Townhall and no worker")});
    }
}

// Which of two occupancy classes a type fills: 1 ground units and buildings, 2 air, 0 none.
int OccupancyClass(unsigned type) {
    if (IsAirUnitType(type))
        return 2;
    if (IsLandUnitType(type) || IsSeaUnitType(type) || IsBuildingType(type))
        return 1;
    return 0;
}

void CheckUnits(const CKromeditDoc& doc, MapCheckReport& report) {
    const size_t cells = doc.CellCount();
    // Per cell and class, how many units stand there (saturating): overlaps in one pass each.
    auto count = std::make_unique<uint8_t[]>(cells * 2);
    auto footprint = [&](const CKromUnit& u, auto&& visit) {
        const UnitSize size = UnitCellFootprint(u.m_nType);
        for (int y = std::max(u.m_y, 0); y < std::min(u.m_y + size.height, doc.m_nHeight); ++y)
            for (int x = std::max(u.m_x, 0); x < std::min(u.m_x + size.width, doc.m_nWidth); ++x)
                visit(size_t(y) * size_t(doc.m_nWidth) + size_t(x));
    };
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& u = *doc.m_units[i];
        if (const int c = OccupancyClass(u.m_nType))
            footprint(u, [&](size_t at) {
                uint8_t& n = count[at * 2 + size_t(c - 1)];
                n = uint8_t(n < 255 ? n + 1 : n);
            });
    }
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& u = *doc.m_units[i];
        const std::string where = TypeLabel(u.m_nType) + " at " + Cell(u.m_x, u.m_y);
        if (u.m_nType >= kUnitTypeCount) {
            report.problems.push_back(
                {MapProblemKind::UnitType, u.m_x, u.m_y, i, where + ": no such type (above 102)"});
            continue;
        }
        if (!UnitSprite(u.m_nType))
            report.problems.push_back(
                {MapProblemKind::UnitType, u.m_x, u.m_y, i, where + ": the type has no graphics"});
        if (!doc.IsInside(u.m_x, u.m_y))
            report.problems.push_back(
                {MapProblemKind::UnitTerrain, u.m_x, u.m_y, i, where + ": outside the map"});
        else if (IsEvenCellType(u.m_nType) && ((u.m_x | u.m_y) & 1))
            report.problems.push_back({MapProblemKind::UnitTerrain, u.m_x, u.m_y, i,
                                       where + ": odd cell for a sea or air unit"});
        else if (!doc.CanStayOnTerrain(u.m_x, u.m_y, u.m_nType))
            report.problems.push_back(
                {MapProblemKind::UnitTerrain, u.m_x, u.m_y, i, where + ": wrong terrain"});
        const int c = OccupancyClass(u.m_nType);
        bool shared = false;
        if (c)
            footprint(u, [&](size_t at) { shared = shared || count[at * 2 + size_t(c - 1)] > 1; });
        if (shared)
            report.problems.push_back(
                {MapProblemKind::UnitOverlap, u.m_x, u.m_y, i, where + ": overlaps another unit"});
    }
}

void CheckTiles(const CKromeditDoc& doc, MapCheckReport& report) {
    const int w = doc.m_nWidth, h = doc.m_nHeight;
    auto known = [&](uint16_t code) {
        const TileGroup* group = doc.TileGroupOf(code);
        return group && group->megatiles[TileVariantOfCode(code)] != 0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t code = doc.m_pTiles[size_t(y) * w + x];
            if (!doc.TileGroupOf(code)) {
                report.problems.push_back({MapProblemKind::TileCode, x, y, -1,
                                           "cell " + Cell(x, y) + ": tile code " +
                                               std::to_string(code) +
                                               " is outside the tile group table"});
                continue;
            }
            if (!known(code))
                report.problems.push_back({MapProblemKind::TileCode, x, y, -1,
                                           "cell " + Cell(x, y) + ": tile code " +
                                               std::to_string(code) + " names a variant " +
                                               "its group does not have"});
            uint8_t edges[8], next[8];
            doc.GetTileEdges(code, edges);
            // Right edge (top, bottom) against the left edge of the cell to the right, bottom
            // edge (left, right) against the top edge of the cell below.
            if (x + 1 < w && doc.TileGroupOf(doc.m_pTiles[size_t(y) * w + x + 1])) {
                doc.GetTileEdges(doc.m_pTiles[size_t(y) * w + x + 1], next);
                if (edges[4] != next[0] || edges[5] != next[1])
                    report.problems.push_back({MapProblemKind::TileEdges, x, y, -1,
                                               "cell " + Cell(x, y) +
                                                   ": its right edge does not join cell " +
                                                   Cell(x + 1, y)});
            }
            if (y + 1 < h && doc.TileGroupOf(doc.m_pTiles[size_t(y + 1) * w + x])) {
                doc.GetTileEdges(doc.m_pTiles[size_t(y + 1) * w + x], next);
                if (edges[6] != next[2] || edges[7] != next[3])
                    report.problems.push_back({MapProblemKind::TileEdges, x, y, -1,
                                               "cell " + Cell(x, y) +
                                                   ": its bottom edge does not join cell " +
                                                   Cell(x, y + 1)});
            }
        }
}

void CheckOil(const CKromeditDoc& doc, MapCheckReport& report) {
    const int w = doc.m_nWidth, h = doc.m_nHeight;
    // Each even cell's amount is the word at bytes x and x + 1; every other byte must be 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 2) {
            const size_t at = size_t(y) * w + x;
            const bool any = doc.m_pOil[at] != 0 || (x + 1 < w && doc.m_pOil[at + 1] != 0);
            if (any && !doc.OilAllowed(x, y))
                report.problems.push_back(
                    {MapProblemKind::Oil, x, y, -1,
                     "cell " + Cell(x, y) + ": oil on a cell that is not an even water cell"});
        }
}

void CheckSidesAndChunks(const CKromeditDoc& doc, MapCheckReport& report) {
    for (int n = 0; n < 8; ++n)
        if (doc.m_sides[n] > 1)
            report.problems.push_back({MapProblemKind::SideByte, -1, -1, -1,
                                       "player " + std::to_string(n + 1) + ": side byte " +
                                           std::to_string(doc.m_sides[n]) +
                                           " is neither 0 (Human) nor 1 (Orc)"});
    if (doc.m_nChunksRead == 0)
        return;
    for (int i = 0; i < kMapChunkCount; ++i)
        if (!(doc.m_nChunksRead & (1u << i)))
            report.problems.push_back(
                {MapProblemKind::MissingChunk, -1, -1, -1,
                 std::string("the file has no \"") + kMapChunkTags[i] + "\" chunk"});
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

MapCheckReport CheckMap(const CKromeditDoc& doc) {
    MapCheckReport report;
    if (!doc.HasMap())
        return report;
    CheckPlayers(doc, report);
    CheckUnits(doc, report);
    CheckTiles(doc, report);
    CheckOil(doc, report);
    CheckSidesAndChunks(doc, report);
    return report;
}
