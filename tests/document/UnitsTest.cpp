/*
 * Checks units and oil on an open document: where a unit may stand, the order of the list, the
 * occupancy bits in the squares, hit tests, selection and oil levels. The fixture gives the tests
 * an 8 x 8 map without terrain bits and a view that records updates; they set squares directly,
 * call the document and read back list, squares and view. The random tests at the end, one on the
 * document and two on a bare CUnitList, compare what is kept or indexed with a plain walk of the
 * list. Their seeds are fixed, so a failing step can be repeated.
 */
#include "DocumentTestSupport.h"

#include <random>

namespace {

class UnitsTest : public DocumentTest {
protected:
    CKromeditDoc doc;
    RecordingView view;

    void SetUp() override {
        FillMap(doc, 8, 8, fixture::kGroupNone);
        // Added after the map is filled, so the recorded updates begin with the test's own calls.
        doc.AddView(&view);
    }
    // A reference, so tests can set terrain and occupancy by hand. x and y are not checked.
    uint16_t& Square(int x, int y) { return doc.m_pSquares[size_t(y) * doc.m_nWidth + x]; }
};

std::vector<uint16_t> Uniform(uint16_t v) {
    return std::vector<uint16_t>(9, v);
}

TEST_F(UnitsTest, PlacementRules) {
    struct Case {
        const char* name;
        int type;
        int x, y;
        std::vector<uint16_t> block; // 3 x 3 square values from (x, y), row by row
        // Expected from CanPlaceUnit, which looks at the terrain, the position and the units
        // already there.
        bool place;
        // Expected from CanStayOnTerrain, which leaves out the units already there: a land unit on
        // 0x0100 may stay but not be placed, on 0x0002 neither.
        bool stay;
    };
    // The shipyard and refinery cases pass when 0x0001, 0x0002 and 0x0040 all occur under the
    // footprint, here on three cells, in one case as 0x0043 on a single cell. The cases that lack
    // 0x0001 or 0x0040 fail.
    const std::vector<uint16_t> shore = {0x0001, 0x0002, 0x0040};
    // 0x0100, 0x0200 and 0x0800 mark a land or sea unit, an air unit and a building; the lower
    // bits are terrain. Sea and air types need an even column and row, and an odd one fails both
    // questions. The first air case uses 0x09C3, the bits of this table without 0x0200, because
    // just another air unit stops an air unit.
    const Case cases[] = {
        {"land on open ground", 0, 3, 3, Uniform(0x0001), true, true},
        {"land on 0x0002", 0, 2, 2, Uniform(0x0002), false, false},
        {"land on 0x0040", 0, 2, 2, Uniform(0x0040), false, false},
        {"land on 0x0080", 0, 2, 2, Uniform(0x0080), false, false},
        {"land on a land unit", 13, 2, 2, Uniform(0x0100), false, true},
        {"land on a building", 0, 2, 2, Uniform(0x0800), false, true},
        {"land under an air unit", 0, 2, 2, Uniform(0x0200), true, true},
        {"sea on water", 26, 2, 2, Uniform(0x0040 | 0x0080), true, true},
        {"sea on 0x0001", 26, 2, 2, Uniform(0x0001), false, false},
        {"sea on 0x0002", 39, 2, 2, Uniform(0x0002), false, false},
        {"sea on a sea unit", 26, 2, 2, Uniform(0x0100), false, true},
        {"sea at an odd column", 26, 3, 2, Uniform(0), false, false},
        {"sea at an odd row", 38, 2, 3, Uniform(0), false, false},
        {"air over any terrain and ground units", 40, 2, 2, Uniform(0x09C3), true, true},
        {"air over an air unit", 43, 2, 2, Uniform(0x0200), false, true},
        {"air at an odd row", 40, 2, 1, Uniform(0), false, false},
        {"building on open ground", 58, 3, 3, Uniform(0x0001), true, true},
        {"building partly on 0x0040", 58, 2, 2, {0, 0, 0, 0, 0x0040}, false, false},
        {"building partly on 0x0080", 90, 2, 2, {0, 0x0080}, false, false},
        {"building partly on a unit", 58, 2, 2, {0, 0, 0, 0x0100}, false, true},
        {"building over an air unit", 58, 2, 2, Uniform(0x0200), true, true},
        {"goldmine on 0x0002", 92, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0x0002}, false, false},
        {"oil rig on water", 86, 2, 2, Uniform(0x00C2), true, true},
        {"oil rig partly on 0x0001", 87, 2, 2, {0x0040, 0x0001}, false, false},
        {"oil rig on a building", 86, 2, 2, Uniform(0x0840), false, true},
        {"shipyard on the shore", 72, 2, 2, shore, true, true},
        {"refinery on one cell of all three bits", 85, 2, 2, {0, 0, 0, 0, 0x0043}, true, true},
        {"shipyard without 0x0001", 73, 2, 2, {0x0002, 0x0040, 0x0080}, false, false},
        {"refinery without 0x0040", 84, 2, 2, {0x0001, 0x0002}, false, false},
        {"shipyard on open ground", 72, 2, 2, Uniform(0), false, false},
        {"shipyard on the shore with a unit",
         72,
         2,
         2,
         {0x0001, 0x0002, 0x0040, 0, 0, 0, 0, 0, 0x0100},
         false,
         true},
        {"shipyard on the shore under an air unit", 72, 2, 2, {0x0001, 0x0002, 0x0240}, true, true},
        {"typeless 14 ignores terrain", 14, 2, 2, Uniform(0x00C3), true, true},
        {"typeless 14 on a land unit", 14, 2, 2, Uniform(0x0100), false, true},
        {"type 100 ignores terrain", 100, 3, 3, Uniform(0x00C3), true, true},
        {"type above the table", 103, 2, 2, Uniform(0), false, true},
    };
    for (const Case& c : cases) {
        // Cleared over the whole map, so no value of the case before is left under a footprint.
        for (int i = 0; i < 64; ++i)
            doc.m_pSquares[i] = 0;
        // Value 4 goes to (x + 1, y + 1), still under a 2 x 2 farm; value 8 goes to (x + 2, y +
        // 2), which takes a 3 x 3 footprint to reach. Cells past a shorter list stay 0.
        for (size_t i = 0; i < c.block.size(); ++i)
            Square(c.x + int(i % 3), c.y + int(i / 3)) = c.block[i];
        EXPECT_EQ(doc.CanPlaceUnit(c.x, c.y, c.type), c.place) << c.name;
        EXPECT_EQ(doc.CanStayOnTerrain(c.x, c.y, c.type), c.stay) << c.name;
    }
}

TEST_F(UnitsTest, FootprintCellsOutsideTheMapAreSkipped) {
    Square(7, 7) = 0;
    // Three of the farm's four cells lie off the map. The one to the right would be index 7 * 8 +
    // 8 = 64, already past the array.
    EXPECT_TRUE(doc.CanPlaceUnit(7, 7, 58));
    EXPECT_FALSE(doc.CanPlaceUnit(8, 7, 0));
    // A top-left cell off the map is refused even for types that ignore the terrain, and for
    // footprints that would still reach onto the map.
    for (auto [x, y] :
         {std::pair(-1, 0), std::pair(0, -1), std::pair(0, 8), std::pair(8, 8), std::pair(-2, -2)})
        for (int type : {0, 14, 40, 58, 100})
            EXPECT_FALSE(doc.CanPlaceUnit(x, y, type)) << type << " at " << x << "," << y;
    doc.AddUnit(7, 7, 58, 0);
    EXPECT_EQ(Square(7, 7), 0x0800);
    EXPECT_EQ(Square(6, 7), 0);
    EXPECT_EQ(doc.HitTestUnit(7, 7, 0), 0);
}

TEST_F(UnitsTest, AddUnitKeepsDrawingOrder) {
    SeedRandom(7);
    doc.AddUnit(0, 5, 0, 1);  // A, key 5
    doc.AddUnit(2, 5, 40, 1); // B, air, key 6
    doc.AddUnit(4, 6, 2, 1);  // C, key 6: before B
    doc.AddUnit(6, 5, 4, 1);  // D, key 5: before A
    doc.AddUnit(1, 0, 60, 1); // E, key 0: first
    // The key is the row, plus 1 for an air unit, and a new unit goes before those with an equal
    // key. The list grows as A, A B, A C B, D A C B, E D A C B.
    const int expectedX[] = {1, 6, 0, 4, 2};
    ASSERT_EQ(doc.m_units.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.m_units[i]->m_x, expectedX[i]) << i;
    EXPECT_EQ(doc.m_units[4]->m_nLayer, 1);
    EXPECT_EQ(doc.m_units[0]->m_nFacing, 0);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(view.updates.size(), 5u);
    // Updates come in the order of the calls: number 3 is D, though D is second in the list. The
    // right and bottom edges are exclusive.
    EXPECT_EQ(view.updates[3], Rect(6, 5, 7, 6));
}

TEST_F(UnitsTest, GoldmineIsNeutralWithItsAmount) {
    doc.AddUnit(1, 1, 92, 2);
    doc.AddUnit(5, 5, 0, 2);
    const CKromUnit& mine = *doc.m_units[0];
    // Player 2 was asked for; a goldmine gets 15 whatever the caller passes, and
    // SetOwnerOfSelected below passes it over.
    EXPECT_EQ(mine.m_nPlayer, 15);
    EXPECT_EQ(mine.m_nAmount, 30);
    EXPECT_EQ(mine.m_nLayer, 0);
    EXPECT_EQ(mine.m_nFacing, 0);
    doc.m_units.SetSelected(*doc.m_units[0], true);
    doc.m_units.SetSelected(*doc.m_units[1], true);
    doc.SetOwnerOfSelected(6);
    EXPECT_EQ(doc.m_units[0]->m_nPlayer, 15);
    EXPECT_EQ(doc.m_units[1]->m_nPlayer, 6);
}

TEST_F(UnitsTest, HitTestFindsTheFirstUnitOfTheLayer) {
    doc.AddUnit(2, 2, 58, 0); // farm over 2..3 x 2..3
    doc.AddUnit(2, 2, 40, 0); // air unit on (2, 2)
    doc.AddUnit(3, 2, 0, 0);  // land unit: key 2, goes first
    // The list is land unit, farm, air unit. The land unit and the farm both cover (3, 2), and the
    // lower index wins.
    EXPECT_EQ(doc.HitTestUnit(3, 2, 0), 0);
    EXPECT_EQ(doc.HitTestUnit(3, 3, 0), 1);
    EXPECT_EQ(doc.HitTestUnit(2, 2, 1), 2);
    EXPECT_EQ(doc.HitTestUnit(3, 3, 1), -1);
    EXPECT_EQ(doc.HitTestUnit(4, 4, 0), -1);
}

TEST_F(UnitsTest, SelectionOperations) {
    doc.AddUnit(1, 1, 0, 3);
    doc.AddUnit(2, 1, 0, 4);
    doc.AddUnit(3, 1, 0, 4);
    doc.AddUnit(0, 6, 60, 1);
    // Equal keys put the later unit first, so indexes 0 to 2 are the units of row 1 and index 3 is
    // the building.
    for (int i = 0; i < 3; ++i)
        doc.m_units.SetSelected(*doc.m_units[i], true);
    uint32_t mask = 0;
    EXPECT_EQ(doc.CountSelected(&mask), 3);
    // One bit per owner: the two units of player 4 share theirs.
    EXPECT_EQ(mask, (1u << 3) | (1u << 4));
    EXPECT_EQ(doc.CountSelected(nullptr), 3);

    doc.SetModifiedFlag(false);
    view.updates.clear();
    doc.DeleteSelected();
    EXPECT_EQ(doc.m_units.GetSize(), 1);
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(Square(x, 1), 0) << x;
    EXPECT_EQ(Square(1, 7), 0x0800);
    EXPECT_TRUE(doc.IsModified());
    // One update without a rectangle for the whole deletion, not one per unit.
    EXPECT_EQ(view.updates, std::vector<std::optional<Rect>>{std::nullopt});

    doc.m_units.SetSelected(*doc.m_units[0], true);
    doc.SetModifiedFlag(false);
    doc.DeselectAll();
    EXPECT_EQ(doc.CountSelected(&mask), 0);
    EXPECT_EQ(mask, 0u);
    // The selection is not saved with the map, so changing it does not modify the document.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates.size(), 2u);
}

TEST_F(UnitsTest, RemoveUnitKeepsTheBitsOfOverlappingUnits) {
    // Units of a file may share cells: two farms overlapping on (3, 3), a peasant on (3, 3).
    ChunkWriter f;
    // An SQM of zeros, so the squares hold the units' bits and nothing else.
    f.Type().Dim(8, 8).Words("MTXM", 64, 0).Words("SQM ", 64, 0);
    f.Header("UNIT", 24).Unit(2, 2, 58, 0, 0).Unit(3, 3, 58, 1, 0).Unit(3, 3, 2, 1, 0);
    CKromeditDoc loaded;
    CapturedMessages messages;
    ASSERT_TRUE(LoadFromMemory(loaded, f.bytes, messages));
    // Clearing the first farm's four cells alone would also wipe (3, 3), which the second farm and
    // the peasant still cover: 0x0800 | 0x0100 has to be there afterwards.
    loaded.RemoveUnit(0);
    const auto sq = [&](int x, int y) { return loaded.m_pSquares[size_t(y) * 8 + x]; };
    EXPECT_EQ(sq(2, 2), 0);
    EXPECT_EQ(sq(3, 3), 0x0900);
    EXPECT_EQ(sq(4, 4), 0x0800);
    // With the first farm gone, index 1 is the peasant. The later call with index 5 is past the
    // end and must do nothing.
    loaded.RemoveUnit(1);
    EXPECT_EQ(sq(3, 3), 0x0800);
    loaded.RemoveUnit(5);
    EXPECT_EQ(loaded.m_units.GetSize(), 1);
}

TEST_F(UnitsTest, OilLevels) {
    Square(2, 2) = 0x0040;
    Square(3, 2) = 0x0040;
    for (int level = 1; level <= 4; ++level) {
        doc.IncreaseOil(2, 2);
        EXPECT_EQ(doc.OilAmount(2, 2), level * 8191);
    }
    // An amount takes the oil bytes of two cells, the low one in the even column and the high one
    // to its right: 4 * 8191 = 32764 = 0x7FFC.
    EXPECT_EQ(doc.m_pOil[2 * 8 + 2], 0xFC);
    EXPECT_EQ(doc.m_pOil[2 * 8 + 3], 0x7F);
    doc.SetModifiedFlag(false);
    view.updates.clear();
    // A fifth step would pass the top level, so amount, modified flag and view must all stay as
    // they are.
    doc.IncreaseOil(2, 2);
    EXPECT_EQ(doc.OilAmount(2, 2), 0x7FFC);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.updates.empty());

    doc.DecreaseOil(2, 2);
    EXPECT_EQ(doc.OilAmount(2, 2), 3 * 8191);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.updates, std::vector<std::optional<Rect>>{Rect(2, 2, 3, 3)});

    // A file's amount that is not a whole level stops at 0.
    doc.m_pOil[2 * 8 + 2] = 5;
    doc.m_pOil[2 * 8 + 3] = 0;
    doc.DecreaseOil(2, 2);
    EXPECT_EQ(doc.OilAmount(2, 2), 0);
    doc.SetModifiedFlag(false);
    doc.DecreaseOil(2, 2);
    EXPECT_FALSE(doc.IsModified());

    // An odd column, an odd row, and an even cell whose square lacks 0x0040.
    EXPECT_FALSE(doc.OilAllowed(3, 2));
    EXPECT_FALSE(doc.OilAllowed(2, 3));
    EXPECT_FALSE(doc.OilAllowed(4, 4));
    doc.IncreaseOil(4, 4);
    EXPECT_EQ(doc.OilAmount(4, 4), 0);
}

TEST_F(UnitsTest, OddWidthLastColumnTakesNoOil) {
    CKromeditDoc odd;
    FillMap(odd, 5, 4, fixture::kGroupDarkWater);
    EXPECT_TRUE(odd.OilAllowed(2, 0));
    // The second byte would belong in column 5, which a map of width 5 does not have: index 5 is
    // already the first cell of the next row.
    EXPECT_FALSE(odd.OilAllowed(4, 0));
    EXPECT_FALSE(odd.OilAllowed(4, 2));
    odd.IncreaseOil(4, 0);
    for (size_t i = 0; i < odd.CellCount(); ++i)
        EXPECT_EQ(odd.m_pOil[i], 0) << i;
}

} // namespace

namespace {

// Counts from the units themselves, as the reference for the count and owners the document
// reports.
int RecountSelected(const CKromeditDoc& doc, uint32_t& mask) {
    int count = 0;
    mask = 0;
    for (int i = 0; i < doc.m_units.GetSize(); ++i)
        if (doc.m_units[i]->IsSelected()) {
            ++count;
            // Kept below 32, since a longer shift is undefined and a player byte can hold more.
            mask |= 1u << (doc.m_units[i]->m_nPlayer & 31);
        }
    return count;
}

} // namespace

// The kept count and owners match a count of the list through every way units come, go, change
// owner and change selection.
TEST_F(UnitsTest, TheKeptSelectionFollowsEveryChange) {
    std::mt19937 random(7);
    // n must not be 0, so the steps that pick from the list are left out while it is empty.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 400; ++step) {
        const int size = doc.m_units.GetSize();
        switch (pick(7)) {
        case 0:
        case 1: {
            // One in three is a goldmine. Its owner stays 15 through SetOwnerOfSelected, so its
            // bit must stay in the mask too.
            const int x = pick(8), y = pick(8), type = pick(3) ? 0 : kGoldmineType;
            if (doc.CanPlaceUnit(x, y, type))
                doc.AddUnit(x, y, type, pick(8));
            break;
        }
        case 2:
            if (size > 0)
                doc.m_units.SetSelected(*doc.m_units[pick(size)], pick(2) == 0);
            break;
        case 3:
            doc.SetOwnerOfSelected(pick(8));
            break;
        case 4:
            if (size > 0)
                doc.RemoveUnit(pick(size));
            break;
        case 5:
            // Rare, so that a selection can build up: DeleteSelected in 1 of 4 of these steps,
            // DeselectAll in 3 of 16, nothing in the rest.
            if (pick(4) == 0)
                doc.DeleteSelected();
            else if (pick(4) == 0)
                doc.DeselectAll();
            break;
        default: {
            // A loaded copy starts with nothing selected.
            CKromeditDoc copy;
            CapturedMessages messages;
            ASSERT_TRUE(LoadFromMemory(copy, SaveToMemory(doc), messages));
            ASSERT_EQ(copy.m_units.GetSize(), size);
            // Starts at 1, so a CountSelected that leaves the mask untouched is noticed.
            uint32_t mask = 1;
            EXPECT_EQ(copy.CountSelected(&mask), 0);
            EXPECT_EQ(mask, 0u);
            break;
        }
        }
        uint32_t kept = 0, counted = 0;
        ASSERT_EQ(doc.CountSelected(&kept), RecountSelected(doc, counted)) << "step " << step;
        ASSERT_EQ(kept, counted) << "step " << step;
    }
}

namespace {

// The cell index finds the units whose footprint meets an area, small and large footprints, off
// the map's grid too, as a walk of the whole list finds them.
TEST_F(UnitsTest, UnitsMeetingAnAreaAreThoseAWalkFinds) {
    std::mt19937 random(31);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    CUnitList list;
    for (int i = 0; i < 400; ++i) {
        auto unit = std::make_unique<CKromUnit>();
        // From -6 to 53, so some units hang over the left or top edge or lie wholly off the grid.
        unit->m_x = pick(60) - 6;
        unit->m_y = pick(60) - 6;
        unit->m_nType = uint8_t(pick(3) ? 0 : kGoldmineType);
        list.InsertAt(pick(list.GetSize() + 1), std::move(unit));
    }
    for (int round = 0; round < 300; ++round) {
        const int left = pick(64) - 8, top = pick(64) - 8;
        // Sides of 0 to 11; an empty area has to find nothing.
        const Rect area(left, top, left + pick(12), top + pick(12));
        std::vector<CKromUnit*> found, walked;
        list.UnitsMeeting(area, found);
        for (int i = 0; i < list.GetSize(); ++i)
            if (!FootprintRect(*list[i]).Intersect(area).IsEmpty())
                walked.push_back(list[i]);
        // The order of the result does not matter here, so both are sorted by address. The walk
        // lists a unit once, so one found twice fails the test.
        std::sort(found.begin(), found.end());
        std::sort(walked.begin(), walked.end());
        ASSERT_EQ(found, walked) << area.left << "," << area.top << " " << area.Width() << " x "
                                 << area.Height();
    }
}

// The searches keep each unit's cell and type beside it in its bucket: they must follow every
// way a unit leaves, at the grid's far edge and off it too.
TEST_F(UnitsTest, SearchesFindWhatAWalkFindsAsUnitsComeAndGo) {
    std::mt19937 random(47);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Near the origin or near the grid's far edge, a few cells past either.
    const auto coordinate = [&] { return pick(2) ? pick(40) - 5 : kMaxMapSize - 20 + pick(26); };
    CUnitList list;
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto unit = std::make_unique<CKromUnit>();
            unit->m_x = coordinate();
            unit->m_y = coordinate();
            const int kind = pick(4);
            // Mostly 1 x 1, some 3 x 3, some past the type table (no footprint).
            unit->m_nType = uint8_t(kind == 0 ? kGoldmineType : kind == 1 ? 200 : 0);
            list.InsertAt(pick(list.GetSize() + 1), std::move(unit));
        }
    };
    add(300);
    for (int round = 0; round < 400; ++round) {
        switch (pick(4)) {
        case 0:
            add(1 + pick(20));
            break;
        case 1:
            for (int n = pick(10); n > 0 && !list.IsEmpty(); --n)
                list.RemoveAt(pick(list.GetSize()));
            break;
        case 2: {
            const int x = pick(40) - 5, parity = pick(2);
            // Takes out about half the list. In C++ -1 % 2 is -1, so units in negative odd rows
            // match neither parity.
            list.RemoveIf([&](const CKromUnit& u) { return u.m_x == x || u.m_y % 2 == parity; });
            // Refills the list in half of these rounds, to make up for the many units just
            // removed.
            add(pick(2) ? 0 : 150);
            break;
        }
        default: {
            // Gathered by a walk, so the pointers are in list order. The removed units are handed
            // over in gone, which frees them at the end of this case.
            std::vector<CKromUnit*> listed;
            for (int i = 0; i < list.GetSize(); ++i)
                if (pick(30) == 0)
                    listed.push_back(list[i]);
            std::vector<std::unique_ptr<CKromUnit>> gone;
            ASSERT_TRUE(list.RemoveListed(
                listed, [](int, const CKromUnit&) {}, gone));
            break;
        }
        }
        // The axes are drawn apart, so an area can also lie near the origin in x and near the far
        // edge in y.
        const int left = pick(2) ? pick(48) - 8 : kMaxMapSize - 24 + pick(32);
        const int top = pick(2) ? pick(48) - 8 : kMaxMapSize - 24 + pick(32);
        const Rect area(left, top, left + pick(14), top + pick(14));
        std::vector<CKromUnit*> meeting, cornered, walkedMeeting, walkedCornered;
        list.UnitsMeeting(area, meeting);
        // Goes by the unit's own cell, not its footprint: a goldmine at (3, 3) reaches (5, 5), so
        // it meets an area starting there while its corner is outside. A unit of type 200 has no
        // footprint and can turn up in this search alone.
        list.UnitsCornerIn(area, cornered);
        for (int i = 0; i < list.GetSize(); ++i) {
            if (!FootprintRect(*list[i]).Intersect(area).IsEmpty())
                walkedMeeting.push_back(list[i]);
            if (area.Contains(list[i]->m_x, list[i]->m_y))
                walkedCornered.push_back(list[i]);
        }
        // Here the order counts as well: once put in list order, both results must equal the walk
        // entry by entry.
        CUnitList::PutInListOrder(meeting);
        CUnitList::PutInListOrder(cornered);
        ASSERT_EQ(meeting, walkedMeeting) << "round " << round;
        ASSERT_EQ(cornered, walkedCornered) << "round " << round;
    }
}

} // namespace
