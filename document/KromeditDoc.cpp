#include "document/KromeditDoc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/DataArchive.h"
#include "engine/DataFiles.h"
#include "engine/Heap.h"
#include "interface/CommandIds.h"
#include "interface/DocumentDialogs.h"

namespace {

// The terrain tables are unpacked once for each set of open archives, since every document of
// a run reads the same bytes; each document still gets a block of its own to keep.
static_assert(kMinitileFile == kMegatileFile + 1 && kTileGroupFile == kMegatileFile + 2);

uint8_t* LoadTerrainEntry(uint16_t fileNumber) {
    struct Unpacked {
        bool seen = false;
        bool valid = false;
        uint32_t generation = 0;
        std::vector<uint8_t> bytes;
    };
    static Unpacked cache[3];
    Unpacked& entry = cache[fileNumber - kMegatileFile];
    if (entry.generation != DataArchiveGeneration())
        entry = {};
    // The first map of a run is often the only one: its tables are kept only when a second
    // map is made, unpacked once more then.
    if (!entry.seen) {
        entry.seen = true;
        entry.generation = DataArchiveGeneration();
        return static_cast<uint8_t*>(LoadDataEntry(fileNumber, nullptr));
    }
    if (!entry.valid) {
        auto* block = static_cast<uint8_t*>(LoadDataEntry(fileNumber, nullptr));
        entry.bytes.assign(block, block + GuardedSize(block));
        entry.valid = true;
        return block;
    }
    return static_cast<uint8_t*>(GuardedCopy(entry.bytes.data(), uint32_t(entry.bytes.size())));
}

} // namespace

CKromeditDoc::CKromeditDoc()
    : m_nWidth(kDefaultMapSize), m_nHeight(kDefaultMapSize), m_sides{}, m_colorTable{},
      m_nTileGroups(0), m_bCanUndo(0) {
    m_sides[15] = 2;
    m_pMegatiles.reset(LoadTerrainEntry(kMegatileFile));
    m_pMinitiles.reset(LoadTerrainEntry(kMinitileFile));
    m_pTileGroups.reset(reinterpret_cast<TileGroup*>(LoadTerrainEntry(kTileGroupFile)));
    m_nTileGroups = static_cast<uint16_t>(
        std::min<uint32_t>(GuardedSize(m_pTileGroups.get()) / sizeof(TileGroup), 0xFFFF));
    BuildPalette(m_colorTable, m_palette);

    // Counted from the blocks themselves, so a short entry cannot make a lookup read past it.
    if (m_pTileGroups) {
        m_terrain.tileGroups = reinterpret_cast<const uint8_t*>(m_pTileGroups.get());
        m_terrain.tileGroupCount =
            std::min<uint32_t>(m_nTileGroups, GuardedSize(m_pTileGroups.get()) / kTileGroupBytes);
    }
    if (m_pMegatiles) {
        m_terrain.megatiles = m_pMegatiles.get();
        m_terrain.megatileCount = GuardedSize(m_pMegatiles.get()) / kMegatileBytes;
    }
    if (m_pMinitiles) {
        m_terrain.minitiles = m_pMinitiles.get();
        m_terrain.minitileCount = GuardedSize(m_pMinitiles.get()) / kMinitileBytes;
    }
    // Drawn once here, so that a cell on the screen is a copy of 32 rows.
    m_megatilePixels.For(m_terrain);
}

CKromeditDoc::~CKromeditDoc() {
    DeleteContents();
}

void CKromeditDoc::DeleteContents() {
    m_pTiles.reset();
    m_pSquares.reset();
    m_pOil.reset();
    m_units.RemoveAll();
    m_pUndoTiles.reset();
    m_pCellMarks.reset();
    m_walkCells.clear();
    m_strandedUnits.clear();
    m_pHistory.reset();
    UndoCopyUnknown();
}

void CKromeditDoc::AllocateCellArrays() {
    const size_t n = CellCount();
    m_pTiles = std::make_unique<uint16_t[]>(n);
    m_pSquares = std::make_unique<uint16_t[]>(n);
    m_pOil = std::make_unique<uint8_t[]>(n);
    m_pUndoTiles = std::make_unique<uint16_t[]>(n);
    m_pCellMarks = std::make_unique<uint8_t[]>(n);
}

const TileGroup* CKromeditDoc::TileGroupOf(uint16_t code) const {
    const unsigned group = TileGroupOfCode(code);
    if (!m_pTileGroups || group >= m_nTileGroups)
        return nullptr;
    return &m_pTileGroups[group];
}

uint16_t CKromeditDoc::TileFlags(uint16_t code) const {
    const TileGroup* group = TileGroupOf(code);
    return group ? group->flags : 0;
}

bool CKromeditDoc::NewMap(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxMapSize || height > kMaxMapSize)
        return false;
    DeleteContents();
    m_nWidth = width;
    m_nHeight = height;
    try {
        AllocateCellArrays();
    } catch (const std::bad_alloc&) {
        DeleteContents();
        ReportMessage(kMsgFailedToCreate);
        return false;
    }
    uint8_t pattern[8];
    std::memset(pattern, kLightGrass, sizeof pattern);
    FillWithTile(pattern, ID_PATTERN_CLEAN);
    const size_t n = CellCount();
    // Undo before the first press gives back this map, not zeros.
    std::copy_n(m_pTiles.get(), n, m_pUndoTiles.get());
    UndoCopyEqual();
    m_bCanUndo = 0;
    ResetHistory();
    SetModifiedFlag(false);
    UpdateAllViews(nullptr);
    MaximizeFirstViewFrame();
    return true;
}

bool CKromeditDoc::OnNewDocument() {
    if (!CDocumentBase::OnNewDocument())
        return false;
    int width = kDefaultMapSize;
    int height = kDefaultMapSize;
    if (m_pNewMapDialog && !m_pNewMapDialog->Run(width, height))
        return false;
    // A size the dialog could not have meant counts as nothing chosen.
    if (width < 1 || height < 1 || width > kMaxMapSize || height > kMaxMapSize)
        width = height = kDefaultMapSize;
    return NewMap(width, height);
}

bool CKromeditDoc::OnOpenDocument(const std::string& path) {
    if (!CDocumentBase::OnOpenDocument(path))
        return false;
    UpdateAllViews(nullptr);
    MaximizeFirstViewFrame();
    return true;
}

bool CKromeditDoc::OnSaveDocument(const std::string& path) {
    m_bCanUndo = 0;
    // The history stays: undoing past the save marks the map modified again.
    if (!CDocumentBase::OnSaveDocument(path))
        return false;
    if (m_pHistory)
        m_pHistory->MarkSaved();
    return true;
}

void CKromeditDoc::OnPlayerTypes() {
    if (!m_pPlayerTypesDialog)
        return;
    int race[8];
    for (int i = 0; i < 8; ++i)
        race[i] = m_sides[i];
    if (!m_pPlayerTypesDialog->Run(race))
        return;
    StepScope step(*this);
    bool changed = false;
    for (int i = 0; i < 8; ++i)
        changed = changed || static_cast<uint8_t>(race[i]) != m_sides[i];
    if (changed && m_pHistory)
        m_pHistory->SidesChanging(m_sides);
    for (int i = 0; i < 8; ++i)
        m_sides[i] = static_cast<uint8_t>(race[i]);
    // Sides are saved in the map: a change must not be lost without the save prompt.
    if (changed)
        SetModifiedFlag();
}

void CKromeditDoc::SaveUndo() {
    if (!m_pTiles || !m_pUndoTiles)
        return;
    std::copy_n(m_pTiles.get(), CellCount(), m_pUndoTiles.get());
    UndoCopyEqual();
}

void CKromeditDoc::UpdateUndoCopy() {
    if (!m_pTiles || !m_pUndoTiles)
        return;
    if (m_bUndoCopyUnknown) {
        SaveUndo();
        return;
    }
    for (const uint32_t at : m_undoChanged)
        m_pUndoTiles[at] = m_pTiles[at];
    UndoCopyEqual();
}

void CKromeditDoc::RestoreUndo() {
    if (m_pUndoTiles && m_pTiles && m_pSquares) {
        const size_t n = CellCount();
        for (size_t i = 0; i < n; ++i) {
            const uint16_t code = m_pUndoTiles[i];
            if (code == m_pTiles[i])
                continue;
            m_pTiles[i] = code;
            m_pSquares[i] =
                static_cast<uint16_t>((m_pSquares[i] & kSquareKeptOnRepaint) | TileFlags(code));
        }
        UndoCopyEqual();
    }
    m_bCanUndo = 0;
}
