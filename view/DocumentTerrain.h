#pragma once
// A document's terrain tables with the record counts their blocks really hold.
#include <algorithm>

#include "document/KromeditDoc.h"
#include "engine/Heap.h"
#include "view/TerrainLookup.h"

inline TerrainTables DocumentTerrain(const CKromeditDoc& doc) {
    TerrainTables t;
    if (doc.m_pTileGroups) {
        t.tileGroups = reinterpret_cast<const uint8_t*>(doc.m_pTileGroups);
        t.tileGroupCount =
            std::min<uint32_t>(doc.m_nTileGroups, GuardedSize(doc.m_pTileGroups) / kTileGroupBytes);
    }
    if (doc.m_pMegatiles) {
        t.megatiles = doc.m_pMegatiles;
        t.megatileCount = GuardedSize(doc.m_pMegatiles) / kMegatileBytes;
    }
    if (doc.m_pMinitiles) {
        t.minitiles = doc.m_pMinitiles;
        t.minitileCount = GuardedSize(doc.m_pMinitiles) / kMinitileBytes;
    }
    return t;
}
