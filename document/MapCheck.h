#pragma once
// What would make a map unplayable or damaged: the checks behind "kromedit-cli check", kept in
// the core so that the editor can show them too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKromeditDoc;

struct PlayerSummary {
    int units = 0;     // not buildings
    int buildings = 0; // the Goldmine is neutral and not counted
    bool townhall = false;
    bool worker = false; // a Peasant or a Peon
};

enum class MapProblemKind {
    Player,       // a player with units or buildings but no Townhall or no worker
    UnitTerrain,  // a unit where the placement rules would refuse it now
    UnitOverlap,  // a unit sharing a cell with another that excludes it
    UnitType,     // a type without graphics, or above 102
    TileCode,     // a tile code outside the tile group table, or a variant its group lacks
    TileEdges,    // a cell whose edge does not join its neighbour's
    Oil,          // oil on a cell that is not an even water cell
    SideByte,     // a side byte of players 1-8 that is neither 0 (Human) nor 1 (Orc)
    MissingChunk, // a chunk the editor always writes is not in the file
};

// Kept small, so that a crafted map with millions of findings stays affordable; the text is
// made when it is shown.
struct MapProblem {
    MapProblemKind kind;
    int x = -1, y = -1; // the cell, -1 where none applies
    int unit = -1;      // index in the unit list, -1 where none applies
    // Player: the player 1-8, and 1 no Townhall, 2 no worker, 3 neither. UnitTerrain: 0 outside
    // the map, 1 odd cell, 2 wrong terrain. UnitType: the type. TileCode: the code, and 1 when
    // only its variant is missing. TileEdges: 0 right edge, 1 bottom edge. SideByte: the
    // player 1-8 and the byte. MissingChunk: the chunk's index in kMapChunkTags.
    int detail = 0, detail2 = 0;
};

struct MapCheckReport {
    PlayerSummary players[8];
    std::vector<MapProblem> problems;
    bool Clean() const { return problems.empty(); }
};

// The kind's name in reports: "player", "unit-terrain", ...
const char* MapProblemName(MapProblemKind kind);

// One line of text for the problem, e.g. "cell 3,4: its right edge does not join cell 4,4".
std::string MapProblemText(const CKromeditDoc& doc, const MapProblem& problem);

// The check a share at a time: each Advance does about that many items (units, cells) and says
// whether the check is done. The document must not change between calls.
class CMapCheckProgress {
public:
    explicit CMapCheckProgress(const CKromeditDoc& doc);
    ~CMapCheckProgress();
    bool Advance(size_t items);
    bool Done() const { return m_nPhase == kDone; }
    MapCheckReport TakeReport() { return std::move(m_report); }

private:
    enum Phase { kPlayers, kOccupancy, kUnits, kTiles, kOil, kSides, kDone };
    const CKromeditDoc& m_doc;
    int m_nPhase = kPlayers;
    size_t m_nIndex = 0;
    std::unique_ptr<uint8_t[]> m_pCount; // per cell, ground and air occupants
    MapCheckReport m_report;
};

// Needs the unit sprites loaded (graphics are part of the check). The chunks are checked for a
// document read from a file.
MapCheckReport CheckMap(const CKromeditDoc& doc);
