// The one-step undo copy that a press brings up to date cell by cell, against the whole copy:
// random strokes small and large, undo, and the history switched on and off between them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"
#include "support/GameData.h"

namespace {

::testing::AssertionResult SameCells(const CKromeditDoc& a, const CKromeditDoc& b) {
    for (size_t i = 0; i < a.CellCount(); ++i) {
        if (a.m_pTiles[i] != b.m_pTiles[i])
            return ::testing::AssertionFailure() << "tile " << i;
        if (a.m_pUndoTiles[i] != b.m_pUndoTiles[i])
            return ::testing::AssertionFailure() << "undo tile " << i;
        if (a.m_pSquares[i] != b.m_pSquares[i])
            return ::testing::AssertionFailure() << "square " << i;
    }
    if (a.m_units.GetSize() != b.m_units.GetSize())
        return ::testing::AssertionFailure() << "unit count";
    return ::testing::AssertionSuccess();
}

TEST(UndoCopy, APressCopiesWhatAWholeCopyWould) {
    LoadDemoGameData();
    for (const int size : {20, 64, 129}) {
        SCOPED_TRACE(size);
        CKromeditDoc fast, plain;
        std::mt19937 rng{unsigned(size)};
        for (CKromeditDoc* doc : {&fast, &plain}) {
            SeedRandom(5);
            ASSERT_TRUE(doc->NewMap(size, size));
        }
        // Units for the paints to strand, the same in both.
        for (int i = 0; i < size * 2; ++i) {
            const int x = int(rng() % uint32_t(size)), y = int(rng() % uint32_t(size));
            const int type = int(rng() % 93), owner = int(rng() % 8);
            if (fast.CanPlaceUnit(x, y, type))
                for (CKromeditDoc* doc : {&fast, &plain})
                    doc->AddUnit(x, y, type, owner);
        }
        for (int op = 0; op < 120; ++op) {
            SCOPED_TRACE(op);
            const unsigned kind = rng() % 10;
            const unsigned seed = rng();
            if (kind == 0) {
                for (CKromeditDoc* doc : {&fast, &plain})
                    doc->RestoreUndo();
            } else if (kind == 1) {
                // A spell with the history on: its undo and redo write tiles too.
                const unsigned steps = rng() % 3;
                for (CKromeditDoc* doc : {&fast, &plain}) {
                    doc->SetUndoLevels(3);
                    SeedRandom(seed);
                    for (unsigned s = 0; s < steps; ++s) {
                        doc->BeginStroke();
                        doc->SetTile(int(s * 3) % size, int(s * 5) % size, doc->m_pTiles[0]);
                        doc->EndStroke();
                    }
                    doc->Undo();
                    doc->SetUndoLevels(1);
                }
            } else {
                // A stroke: a few cells, or a block large enough to give up the list.
                uint8_t pattern[8];
                std::memset(pattern, int(1 + rng() % 8), 8);
                const uint16_t code = fast.FindTile(pattern, ID_PATTERN_RANDOM);
                const int cells = kind == 2 ? size * size / 6 : int(1 + rng() % 12);
                const int x0 = int(rng() % uint32_t(size)), y0 = int(rng() % uint32_t(size));
                for (CKromeditDoc* doc : {&fast, &plain}) {
                    SeedRandom(seed);
                    doc->BeginStroke();
                    if (doc == &plain)
                        doc->SaveUndo();
                    for (int c = 0; c < cells; ++c)
                        doc->SetTile((x0 + c % 7) % size, (y0 + c / 7) % size, code);
                    doc->EndStroke();
                }
            }
            ASSERT_TRUE(SameCells(fast, plain));
        }
    }
}

} // namespace
