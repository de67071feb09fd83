/*
 * Checks on the demo data that a new map is uniform grass with matching square flags, and that
 * placed units come through a save and load. The fixture loads the tables and seeds the generator
 * before a test body builds its document. The second test passes one document through Save, reads
 * the bytes into another, compares the two, then empties the loaded one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "platform/ByteArchive.h"
#include "support/GameData.h"

namespace {

class DemoDocumentTest : public ::testing::Test {
protected:
    DemoDocumentTest() {
        LoadDemoGameData();
        SeedRandom(3);
    }
};

std::vector<uint8_t> Save(CKromeditDoc& doc) {
    std::vector<uint8_t> out;
    CByteArchive ar(out);
    doc.Serialize(ar);
    return out;
}

TEST_F(DemoDocumentTest, NewMapIsCleanLightGrass) {
    CKromeditDoc doc;
    ASSERT_GT(doc.m_nTileGroups, 16);
    ASSERT_TRUE(doc.NewMap(128, 128));
    bool mixed = false;
    for (size_t i = 0; i < doc.CellCount(); ++i) {
        const TileGroup* group = doc.TileGroupOf(doc.m_pTiles[i]);
        ASSERT_NE(group, nullptr) << i;
        for (uint8_t edge : group->edges)
            ASSERT_EQ(edge, 6) << i;
        // A valid group is not enough: the variant the code selects within it must have an entry
        // too.
        ASSERT_NE(group->megatiles[TileVariantOfCode(doc.m_pTiles[i])], 0) << i;
        ASSERT_EQ(doc.m_pSquares[i], group->flags) << i;
        mixed = mixed || doc.m_pTiles[i] != doc.m_pTiles[0];
    }
    EXPECT_TRUE(mixed);
}

TEST_F(DemoDocumentTest, PlacedUnitsSurviveSaveAndLoad) {
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(64, 64));
    // Every unit type of a command that has graphics, where it may stand; it then occupies it.
    int placed = 0;
    for (int type = 0; type <= 92; ++type) {
        // Leaves out types 14 to 25 and 44 to 57.
        const bool commanded = type <= 13 || (type >= 26 && type <= 43) || type >= 58;
        if (!commanded || !UnitSprite(unsigned(type)))
            continue;
        // The width is even, so a step of 2 tries even columns on every row: cell 66 is x 2, y 1.
        for (int cell = 0; cell < 64 * 64; cell += 2) {
            const int x = cell % 64, y = cell / 64;
            if (doc.CanPlaceUnit(x, y, type)) {
                doc.AddUnit(x, y, type, type % 8);
                ++placed;
                EXPECT_FALSE(doc.CanPlaceUnit(x, y, type)) << type;
                break;
            }
        }
    }
    // Sea units, shipyards, refineries and oil rigs need water on a grass map.
    EXPECT_GT(placed, 40);
    const std::vector<uint8_t> bytes = Save(doc);

    CKromeditDoc loaded;
    CByteArchive in(std::span<const uint8_t>(bytes.data(), bytes.size()));
    ASSERT_TRUE(loaded.LoadArchive(in));
    ASSERT_EQ(loaded.m_units.GetSize(), placed);
    EXPECT_TRUE(
        std::equal(doc.m_pSquares.get(), doc.m_pSquares.get() + 4096, loaded.m_pSquares.get()));
    // Saving again also covers what the count and squares miss, such as each unit's owner.
    EXPECT_EQ(Save(loaded), bytes);

    // Deleting them all leaves only terrain flags.
    for (int i = 0; i < loaded.m_units.GetSize(); ++i)
        loaded.m_units.SetSelected(*loaded.m_units[i], true);
    loaded.DeleteSelected();
    for (size_t i = 0; i < loaded.CellCount(); ++i)
        ASSERT_EQ(loaded.m_pSquares[i], loaded.TileFlags(loaded.m_pTiles[i])) << i;
}

} // namespace
