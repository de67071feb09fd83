#pragma once
// The map document: one per open map. Its fields are public because the renderer, the mini-map
// and the terrain brush read them directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/CellQueue.h"
#include "document/IndexedUnitList.h"
#include "document/Palette.h"
#include "document/TerrainLookup.h"
#include "document/TileGroup.h"
#include "document/UndoHistory.h"
#include "engine/Heap.h"
#include "platform/DocumentBase.h"
#include "platform/LogPalette.h"

class INewMapDialog;
class IPlayerTypesDialog;

// Largest width or height a map may have; file sizes beyond it are refused.
constexpr int kMaxMapSize = 1024;
constexpr int kDefaultMapSize = 128;

// Square matrix bits: terrain from the tile group, occupancy from the units.
constexpr uint16_t kSquareLand = 0x0001;
constexpr uint16_t kSquareCoast = 0x0002;
constexpr uint16_t kSquareWater = 0x0040; // the only cells that take oil
constexpr uint16_t kSquareObstacle = 0x0080;
constexpr uint16_t kSquareOccupancyBits = 0x0B00;
constexpr uint16_t kSquareGroundUnit = 0x0100;
constexpr uint16_t kSquareAirUnit = 0x0200;
constexpr uint16_t kSquareBuilding = 0x0800;
// What a repaint keeps of a square value before it ORs in the new group's flags.
constexpr uint16_t kSquareKeptOnRepaint = 0xFF30;

constexpr uint16_t kOilPerLevel = 8191;
constexpr uint16_t kOilMaximum = 4 * kOilPerLevel;

class CKromeditDoc : public CDocumentBase {
public:
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::unique_ptr<uint16_t[]> m_pTiles;
    CUnitList m_units;
    std::unique_ptr<uint16_t[]> m_pSquares;
    std::unique_ptr<uint8_t[]> m_pOil;
    uint8_t m_sides[16];
    GuardedBlock<uint8_t> m_pMinitiles; // file number 1004
    GuardedBlock<uint8_t> m_pMegatiles; // file number 1003
    ColorQuad m_colorTable[256];
    CLogPalette m_palette;
    GuardedBlock<TileGroup> m_pTileGroups; // file number 1005
    uint16_t m_nTileGroups;
    std::unique_ptr<uint16_t[]> m_pUndoTiles;
    std::unique_ptr<uint8_t[]> m_pCellMarks;
    int32_t m_bCanUndo;
    // The chunks the last load found (bits as in MapFile.h); 0 for a map not read from a file.
    uint16_t m_nChunksRead = 0;

    // Loads the tables and builds the palette; needs the game data to be started up.
    CKromeditDoc();
    ~CKromeditDoc() override;

    // --- Document flows ---------------------------------------------------------------------
    // Frees the per-cell arrays and the units; size, sides and m_bCanUndo stay.
    void DeleteContents() override;
    // Asks the New Map dialog for the size (128 x 128 without one), then NewMap. False on Cancel.
    bool OnNewDocument() override;
    // Loads the file; on success notifies all views and maximizes the first view's frame.
    bool OnOpenDocument(const std::string& path) override;
    // Clears m_bCanUndo (also when the save then fails) and saves.
    bool OnSaveDocument(const std::string& path) override;
    // The map file, both ways. Loading throws CArchiveException for a file it refuses.
    void Serialize(CByteArchive& ar) override;
    // Command 32800: the Player Types dialog edits m_sides[0..7]; a change sets the modified
    // flag. Nothing without a dialog.
    void OnPlayerTypes();

    // A fresh light-grass map of width x height (1..kMaxMapSize, else false and nothing
    // changes): unmodified, no units; notifies all views and maximizes the first view's frame.
    // When the cells cannot be allocated: "Failed to create empty document.", an empty
    // document and false.
    bool NewMap(int width, int height);

    void SetNewMapDialog(INewMapDialog* dialog) { m_pNewMapDialog = dialog; }
    void SetPlayerTypesDialog(IPlayerTypesDialog* dialog) { m_pPlayerTypesDialog = dialog; }

    // The three terrain tables with the record counts their blocks really hold, as read once
    // by the constructor.
    const TerrainTables& Terrain() const { return m_terrain; }
    // The tables with their megatiles drawn out, for the renderer.
    TerrainTables DrawnTerrain() const {
        TerrainTables t = m_terrain;
        t.megatilePixels = m_megatilePixels.For(m_terrain);
        return t;
    }

    bool HasMap() const { return m_pTiles != nullptr; }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    size_t CellCount() const {
        return static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    }

    // The record of a tile code's group; null for a group outside the table.
    const TileGroup* TileGroupOf(uint16_t code) const;
    // The cell flags of a tile code's group; 0 outside the table.
    uint16_t TileFlags(uint16_t code) const;

    // --- Undo -------------------------------------------------------------------------------
    // Copies the tile matrix into m_pUndoTiles.
    void SaveUndo();
    // The same copy, made by writing only the cells that SetTile and FitTile changed since the
    // copy last equalled the tiles (the whole matrix when that is not known). A press takes
    // it: on a large map a whole copy at each press costs more than the paint. Code that
    // writes m_pTiles by hand calls SaveUndo instead.
    void UpdateUndoCopy();
    // Copies m_pUndoTiles back; every cell whose code changes gets square (old AND 0xFF30) OR
    // the flags of its restored group. Clears m_bCanUndo. Units stay as they are; the caller
    // notifies the views.
    void RestoreUndo();

    // --- History (History.cpp) ---------------------------------------------------------------
    // 1, the default, keeps only the one-step copy above; 2..kMaxUndoLevels keep that many steps
    // of every change to the map, units and sides included. Out of range counts as 1. A change
    // of levels on an open map keeps the newest steps.
    void SetUndoLevels(int levels);
    int UndoLevels() const { return m_nUndoLevels; }
    bool KeepsHistory() const { return m_pHistory != nullptr; }
    // A press and release of an editing tool: one step of the history, or the one-step copy
    // (SaveUndo) when there is none.
    void BeginStroke();
    void EndStroke();
    // Every operation that changes the map is one step; steps nest, so a stroke or a command
    // that makes several changes is one. Nothing without a history. The outermost end sets
    // the modified flag by the history: clear exactly when the map is as it was saved.
    void BeginStep();
    void EndStep();
    // Edit > Undo and Redo. With a history they step through it and notify the views of the
    // cells they changed; without one, CanUndo is m_bCanUndo and the rest does nothing.
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    const CUndoHistory* History() const { return m_pHistory.get(); }

    // --- Terrain brush (implemented in TerrainBrush.cpp) --------------------------------------
    // Chooses a tile code for the pattern under rule 32902 Clean, 32903 Filler or 32904 Random;
    // returns it, 0 when no group fits. Draws from the process-wide random generator.
    uint16_t FindTile(const uint8_t pattern[8], int rule) const;
    // The edge pattern of a code's group; eight zero bytes for a group outside the table.
    void GetTileEdges(uint16_t code, uint8_t out[8]) const;
    // Between these, the units that SetTile strands stay until the outermost end takes them all
    // out in one pass of the list (as removing them at each SetTile would), so that painting
    // many cells costs one pass rather than one a cell. For operations that paint many cells
    // at once (a brush of several cells, a rectangle, a fill).
    void BeginStrandingBatch() { ++m_nStrandingBatch; }
    void EndStrandingBatch();
    // Writes the code into cell (x, y), repairs the tiles around it, removes stranded units,
    // sets m_bCanUndo and the modified flag, notifies all views.
    void SetTile(int x, int y, uint16_t code);
    // Re-chooses the tile in *slot (the element of cell (x, y)) to fit its fixed neighbours.
    void FitTile(uint16_t* slot, int x, int y);
    // [a - 1][b - 1]: the terrain code next to a on the way from a to b (codes 1..10).
    static const uint8_t NextCodeTable[10][10];
    void ClearCellMarks();

    // --- Units and oil (implemented in UnitRules.cpp) -----------------------------------------
    // Inserts in drawing order (key m_y + m_nLayer; newest first among equals) and marks it.
    // Does not test placement: callers do. Returns the unit's index.
    int AddUnit(int x, int y, int type, int owner);
    // Unmarks and destroys the unit, then marks again every other unit overlapping it.
    void RemoveUnit(int index);
    void MarkUnit(int index);
    void UnmarkUnit(int index);
    // False also for a top-left cell outside the map and for types past the unit type table.
    bool CanPlaceUnit(int x, int y, int type) const;
    // The placement test without occupancy.
    bool CanStayOnTerrain(int x, int y, int type) const;
    // Index of the first unit in list order on layer `layer` whose footprint holds (x, y); -1.
    int HitTestUnit(int x, int y, int layer) const;
    // Number of selected units; *mask (if given) gets bit (owner AND 31) of each.
    int CountSelected(uint32_t* mask) const;
    void DeselectAll();
    void SetOwnerOfSelected(int owner);
    void DeleteSelected();
    // Even x and y, x + 1 inside the map, and square bit kSquareWater.
    bool OilAllowed(int x, int y) const;
    // The 16-bit oil amount of an even cell (bytes x and x + 1); 0 at odd cells, outside the
    // map, and where x + 1 is outside it.
    uint16_t OilAmount(int x, int y) const;
    void IncreaseOil(int x, int y);
    void DecreaseOil(int x, int y);

private:
    void AllocateCellArrays();
    // A fresh history for the map now held, or none at one level.
    void ResetHistory();
    MapCells Cells();
    void NotifyHistoryArea(const Rect& area, bool units);
    void RecordCell(size_t index) {
        if (m_pHistory && !m_pHistory->IsTouched(index))
            m_pHistory->Record(index, Cells());
    }
    // A tile written by SetTile or FitTile, for UpdateUndoCopy.
    void NoteTileWritten(size_t index) {
        if (m_bUndoCopyUnknown)
            return;
        // Past an eighth of the map, one whole copy costs less than keeping the list.
        if (m_undoChanged.size() >= CellCount() / 8)
            UndoCopyUnknown();
        else
            m_undoChanged.push_back(uint32_t(index));
    }
    void UndoCopyEqual() {
        m_undoChanged.clear();
        m_bUndoCopyUnknown = false;
    }
    void UndoCopyUnknown() {
        m_undoChanged.clear();
        m_bUndoCopyUnknown = true;
    }
    struct StepScope {
        explicit StepScope(CKromeditDoc& doc) : m_doc(doc) { doc.BeginStep(); }
        ~StepScope() { m_doc.EndStep(); }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
        CKromeditDoc& m_doc;
    };
    // ORs the unit's occupancy bit into its footprint's cells, or clears the bit it leaves.
    void ApplyUnitBit(int index, bool mark);
    void ApplyUnitBit(const CKromUnit& unit, bool mark);
    // Takes out the units `remove` picks as removing each in turn would; true if any went.
    bool RemoveUnitsIf(const std::function<bool(const CKromUnit&)>& remove);
    // The occupancy bits after the units were taken out of the list.
    void ForgetUnits(const std::vector<std::unique_ptr<CKromUnit>>& gone);
    void StoreMap(CByteArchive& ar);
    void LoadMap(CByteArchive& ar);
    bool PlacementTest(int x, int y, int type, bool withOccupancy) const;
    void SetOilAmount(int x, int y, uint16_t amount);
    void NotifyCell(int x, int y);

    // A group found for a pattern and the range of variants a rule draws from.
    struct TileChoice {
        unsigned group = 0;
        const uint16_t* megatiles = nullptr;
        int lo = 0;
        int hi = 0;
    };
    // FindTile's search without the draw; false where FindTile gives 0.
    bool ChooseTileGroup(const uint8_t pattern[8], int rule, TileChoice& choice) const;
    static uint16_t DrawVariant(const TileChoice& choice);
    // Every cell as FindTile would choose it for the pattern, one draw a cell in cell order.
    void FillWithTile(const uint8_t pattern[8], int rule);

    TerrainTables m_terrain;
    mutable CMegatilePixels m_megatilePixels;
    // The cells whose marks the last walk set.
    std::vector<size_t> m_walkCells;
    // The brush's scratch space, kept so that a walk allocates nothing once grown.
    CCellQueue m_walkQueue;
    std::vector<CKromUnit*> m_nearUnits;
    int m_nStrandingBatch = 0;
    bool m_bStrandedWaiting = false;
    // The units marked stranded since the batch began, in the order they were marked.
    std::vector<CKromUnit*> m_strandedUnits;
    INewMapDialog* m_pNewMapDialog = nullptr;
    IPlayerTypesDialog* m_pPlayerTypesDialog = nullptr;
    int m_nUndoLevels = 1;
    std::unique_ptr<CUndoHistory> m_pHistory;
    // The cells where the tiles may differ from m_pUndoTiles (with repeats), unless
    // m_bUndoCopyUnknown says any may.
    std::vector<uint32_t> m_undoChanged;
    bool m_bUndoCopyUnknown = true;
};
