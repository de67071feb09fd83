// The map view driven as a user drives it: real mouse and key events on the offscreen platform,
// the editing state and the status pane from a small host, the window's pixels read back.
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/Palette.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "platform/Splitter.h"
#include "support/GameData.h"
#include "view/KromeditView.h"
#include "view/MapRenderer.h"
#include "view/SurfaceDrawing.h"
#include "view/ToolRules.h"

namespace {

// These are tool ids for the host. AddUnit and UnitSprite take the unit type instead, which is the
// id less ID_UNIT_FIRST.
constexpr unsigned kGroundUnit = ID_UNIT_FIRST + 0; // Human Grunt
constexpr unsigned kSeaUnit = ID_UNIT_FIRST + 30;   // Human Destroyer
constexpr unsigned kAirUnit = ID_UNIT_FIRST + 40;   // Human Flyer
constexpr unsigned kOilRig = ID_UNIT_FIRST + 86;

// Serves as both the source of the editing state and the sink of the status texts, so one object
// shows what the view asked for and what it reported.
struct Host : IEditingStateHost, IStatusPaneHost {
    unsigned tool = ID_TOOL_WATER;
    unsigned shade = ID_SHADE_LIGHT;
    unsigned pattern = ID_PATTERN_CLEAN;
    unsigned owner = ID_OWNER_FIRST;
    bool oilView = true;
    std::vector<std::string> status;

    unsigned GetCurTool() const override { return tool; }
    unsigned GetShade() const override { return shade; }
    unsigned GetPattern() const override { return pattern; }
    unsigned GetOwner() const override { return owner; }
    bool GetOilView() const override { return oilView; }
    void SetStatusPaneText(int pane, const std::string& text) override {
        // Only pane 1 is recorded. The texts are kept in order, so a test can also tell how often
        // the view wrote.
        if (pane == 1)
            status.push_back(text);
    }
};

// Counts the document's notifications that carry a hint rectangle: one per edit.
struct HintCounter : CViewBase {
    int hints = 0;
    // Notifications without a rectangle are left out of the count.
    void OnUpdate(CViewBase*, long, const Rect* r) override { hints += r != nullptr; }
};

// True when the eight edge values of the cell's tile are all 2, the terrain code the lake is
// painted with. A shore tile, which mixes terrains, fails.
bool IsWater(const CKromeditDoc& doc, int x, int y) {
    uint8_t edges[8];
    doc.GetTileEdges(doc.m_pTiles[size_t(y) * size_t(doc.m_nWidth) + size_t(x)], edges);
    for (uint8_t e : edges)
        if (e != 2)
            return false;
    return true;
}

// The colour a palette index has right now. qRgb sets full alpha, which is why pixels read from an
// image are joined with 0xFF000000 before they are compared with it.
QRgb TableColour(const CKromeditDoc& doc, uint8_t index) {
    const ColorQuad& q = doc.m_colorTable[index];
    return qRgb(q.red, q.green, q.blue);
}

// Mouse input through the window, as the platform delivers it: Qt's implicit grab sends moves
// and the release to the widget that got the press.
QWindow* WindowOf(QWidget* w) {
    return w->window()->windowHandle();
}
// The events go to the top-level window, so a pane inside a splitter needs its offset added to the
// point.
QPoint InWindow(QWidget* w, QPoint p) {
    return w->mapTo(w->window(), p);
}
void Move(QWidget* w, QPoint p) {
    QTest::mouseMove(WindowOf(w), InWindow(w, p));
}
void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(WindowOf(w), b, m, InWindow(w, p));
}
void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {},
             Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(WindowOf(w), b, m, InWindow(w, p));
}
void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton) {
    Press(w, p, m, b);
    Release(w, p, m, b);
}

} // namespace

class MapViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CKromeditDoc> m_doc;
    // Lives longer than the view, which holds a reference to it and is destroyed first.
    Host m_host;
    std::unique_ptr<CKromeditView> m_view;
    // Registered with each document by address. cleanup destroys the document while this member is
    // still there.
    HintCounter m_hints;

    // A 128-cell light-grass map with a lake over cells (8..23, 8..23), oil allowed in it.
    void MakeDocument(int size = 128) {
        // The view refers to the document and has to go before the document is replaced.
        m_view.reset();
        m_doc = std::make_unique<CKromeditDoc>();
        QVERIFY(m_doc->NewMap(size, size));
        // The size limits matter for small maps: one of 8 cells ends where the lake would start
        // and gets none, one of 32 gets the whole lake.
        for (int y = 8; y < 24 && y < size; ++y)
            for (int x = 8; x < 24 && x < size; ++x)
                PaintCell(*m_doc, x, y, 2, ID_PATTERN_CLEAN);
        // Added after the lake is painted, so those paints are not counted as edits.
        m_doc->AddView(&m_hints);
    }

    // A view standing alone with a client of cx x cy pixels, shown and painted.
    CKromeditView& ShowView(int cx = 400, int cy = 300) {
        m_view = std::make_unique<CKromeditView>(*m_doc, m_host, &m_host);
        // What the scroll bars and frame take from the widget's width. Adding it to both sides
        // makes the client area come out at exactly cx by cy, on which the pixel positions in the
        // tests rest.
        const int extent = m_view->width() - m_view->ClientRect().width();
        m_view->resize(cx + extent, cy + extent);
        m_view->show();
        // In a lambda because a failing QVERIFY returns without a value and this function has one
        // to return.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_view.get())); }();
        QCoreApplication::processEvents();
        // Showing the view may already have caused updates or texts, so counting starts from here.
        m_hints.hints = 0;
        m_host.status.clear();
        return *m_view;
    }

    // Lets pending paints run first, then reads what is on the screen. Unlike grab, which has the
    // widget paint itself anew, this shows pixels left over from earlier paints, and the tests for
    // stale pixels compare the two.
    QImage WindowPixels() {
        QCoreApplication::processEvents();
        return m_view->screen()->grabWindow(m_view->winId()).toImage();
    }

    // Scrolls by the difference to the wanted position and checks the result, because a position
    // past the map's limit would not be reached and later coordinates would be off.
    void ScrollTo(CKromeditView& view, QPoint to) {
        view.OnScrollBy(to - view.GetScrollPosition());
        QCOMPARE(view.GetScrollPosition(), to);
    }

    // A map window's splitter at 800 x 600 on screen, split into 2 x 2 panes when asked.
    std::unique_ptr<CSplitter> ShowSplitter(bool fourPanes) {
        std::unique_ptr<CSplitter> splitter(
            CKromeditView::CreateSplitter(nullptr, *m_doc, m_host, &m_host));
        splitter->resize(800, 600);
        splitter->show();
        // A failed check leaves just this lambda and the splitter is returned all the same, so
        // callers ask currentTestFailed before they use its panes.
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(splitter.get()));
            if (fourPanes) {
                QVERIFY(splitter->SplitColumn(390));
                QVERIFY(splitter->SplitRow(290));
            }
        }();
        return splitter;
    }

private slots:
    void initTestCase() {
        LoadDemoGameData();
        // Several tests compare pixels around sprites and would prove little without them. A
        // failure here stops the run before the first test.
        QVERIFY(UnitSprite(kGroundUnit - ID_UNIT_FIRST));
        QVERIFY(UnitSprite(kAirUnit - ID_UNIT_FIRST));
    }

    // Each data row also starts from a fresh host and a fresh document, so rows do not see each
    // other's edits.
    void init() {
        m_host = Host();
        MakeDocument();
    }

    void cleanup() {
        m_view.reset();
        m_doc.reset();
    }

    void firstMoveWritesTheStatusPane() {
        CKromeditView& view = ShowView();
        ScrollTo(view, QPoint(64, 32));
        // Scrolled by (64, 32), the client point (40, 70) is map pixel (104, 102), and division by
        // 32 gives cell (3, 3). The next move, to (105, 103), stays in that cell.
        Move(&view, QPoint(40, 70));
        QCOMPARE(m_host.status, std::vector<std::string>{"3, 3"});
        // The same cell again writes nothing.
        Move(&view, QPoint(41, 71));
        QCOMPARE(m_host.status.size(), size_t(1));
    }

    void statusNamesTheUnitUnderThePointer() {
        m_doc->AddUnit(12, 40, 2, 1);  // a Peasant of player 2
        m_doc->AddUnit(3, 40, 92, 15); // the neutral Goldmine, 3 x 3 cells
        CKromeditView& view = ShowView();
        // Puts row 40 at client y 100, so y 105 is map pixel 1285, in row 40, and y 105 + 64 is in
        // row 42.
        ScrollTo(view, QPoint(0, 40 * 32 - 100));
        // Players count from zero in the document and from one in the text: the unit added for
        // player 1 reads as Player 2.
        const std::string peasant = std::string("12, 40  ") + UnitName(2) + " (Player 2)";
        Move(&view, QPoint(12 * 32 + 5, 105));
        QCOMPARE(m_host.status.back(), peasant);
        // Cell (5, 42) is the far corner of the 3 x 3 building placed at (3, 40), so the text must
        // come from the whole footprint. The neutral owner adds no player to it.
        Move(&view, QPoint(5 * 32 + 5, 105 + 64));
        QCOMPARE(m_host.status.back(), std::string("5, 42  ") + UnitName(92));
        Move(&view, QPoint(7 * 32 + 5, 105));
        QCOMPARE(m_host.status.back(), std::string("7, 40"));
        // A unit placed under a pointer that stays in its cell shows at the next move.
        m_host.status.clear();
        m_doc->AddUnit(7, 40, 2, 0);
        Move(&view, QPoint(7 * 32 + 6, 105));
        QCOMPARE(m_host.status,
                 std::vector<std::string>{std::string("7, 40  ") + UnitName(2) + " (Player 1)"});
    }

    // A press paints its cell at once. In a cell entered later the first message prepares and the
    // second paints, and further messages in a painted cell do nothing. The hint count shows this
    // step by step.
    void strokePaintsOncePerCellAtItsSecondMessage() {
        m_host.tool = ID_TOOL_DIRT;
        CKromeditView& view = ShowView();
        const std::vector<uint16_t> before(m_doc->m_pTiles.get(),
                                           m_doc->m_pTiles.get() + m_doc->CellCount());
        // Pixel 70 lies in cell 2, as does 75; 100 and 101 lie in cell 3, and 140 and 141 in cell
        // 4.
        Press(&view, QPoint(70, 70));
        QCOMPARE(m_hints.hints, 1);
        Move(&view, QPoint(75, 72));
        QCOMPARE(m_hints.hints, 1);
        Move(&view, QPoint(100, 70)); // the next cell: clears the flag only
        QCOMPARE(m_hints.hints, 1);
        Move(&view, QPoint(101, 70));
        QCOMPARE(m_hints.hints, 2);
        Release(&view, QPoint(101, 70));
        // The timer that scrolls during a drag belongs to the stroke and stops with it, and the
        // moves that follow paint nothing although cell 4 gets its two messages.
        QVERIFY(!view.IsScrollTimerRunning());
        Move(&view, QPoint(140, 70));
        Move(&view, QPoint(141, 70));
        QCOMPARE(m_hints.hints, 2);
        // The undo copy holds the tiles from before the whole stroke.
        QVERIFY(m_doc->m_bCanUndo);
        // Both painted cells are missing from the copy, so it was taken once, at the press, and
        // not again at the second cell.
        QVERIFY(std::equal(before.begin(), before.end(), m_doc->m_pUndoTiles.get()));
        QVERIFY(!std::equal(before.begin(), before.end(), m_doc->m_pTiles.get()));
    }

    void oilStrokeKeepsTheControlKeyOfItsPress_data() {
        QTest::addColumn<bool>("controlAtPress");
        QTest::newRow("lowers") << true;
        QTest::newRow("raises") << false;
    }
    // The direction is settled at the press. The moves carry no modifiers and the release carries
    // the opposite state, yet the second cell changes the same way as the first.
    void oilStrokeKeepsTheControlKeyOfItsPress() {
        QFETCH(bool, controlAtPress);
        // Both cells start at two levels, so lowering and raising are each possible and leave
        // different amounts, one level or three.
        for (int x = 10; x <= 12; x += 2)
            for (int i = 0; i < 2; ++i)
                m_doc->IncreaseOil(x, 10);
        m_host.tool = ID_TOOL_OIL;
        CKromeditView& view = ShowView();
        ScrollTo(view, QPoint(128, 128));
        const Qt::KeyboardModifiers atPress = controlAtPress ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::KeyboardModifiers later = controlAtPress ? Qt::NoModifier : Qt::ControlModifier;
        // Map pixel 330 lies at even cell 10, 394 at cell 12.
        Press(&view, QPoint(202, 202), atPress);
        // The first move enters cell 12, the second one, a pixel further, makes the tool act
        // there.
        Move(&view, QPoint(266, 202));
        Move(&view, QPoint(267, 202));
        Release(&view, QPoint(267, 202), later);
        const unsigned expected = (controlAtPress ? 1 : 3) * kOilPerLevel;
        QCOMPARE(unsigned(m_doc->OilAmount(10, 10)), expected);
        QCOMPARE(unsigned(m_doc->OilAmount(12, 10)), expected);
    }

    void positionRulesOfTheTools_data() {
        QTest::addColumn<unsigned>("tool");
        QTest::addColumn<int>("mapSize");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QPoint>("client");
        // The expected position is in map pixels, while the pointer is given in client pixels.
        QTest::addColumn<QPoint>("cursor");
        // The sea unit's frame steps by 64 pixels and changes over in the middle of the odd cell:
        // 47 still belongs to position 0, and 48 already to 64.
        QTest::newRow("sea x 47") << kSeaUnit << 128 << QPoint(0, 0) << QPoint(47, 47)
                                  << QPoint(0, 0);
        QTest::newRow("sea x 48") << kSeaUnit << 128 << QPoint(0, 0) << QPoint(48, 48)
                                  << QPoint(64, 64);
        // The scroll is the largest for a 32-cell map, 1024 - 400 = 624 and 1024 - 300 = 724, so
        // the pointer is on the last pixel, 1023. Rounding up as at 48 would give 1024, so the
        // position is held at 1024 - 64 = 960.
        QTest::newRow("sea at the edge")
            << kSeaUnit << 32 << QPoint(624, 724) << QPoint(399, 299) << QPoint(960, 960);
        // The pointer is in cell (0, 0), but this building's position keeps one cell away from the
        // map's edge.
        QTest::newRow("oil rig top-left")
            << kOilRig << 128 << QPoint(0, 0) << QPoint(3, 3) << QPoint(32, 32);
        // A pointer outside counts as the nearest pixel inside: x -50 becomes 0, map pixel 32, and
        // y 900 becomes 299, in row 9, which starts at 288.
        QTest::newRow("outside the window")
            << ID_TOOL_GRASS << 128 << QPoint(32, 0) << QPoint(-50, 900) << QPoint(32, 288);
    }
    void positionRulesOfTheTools() {
        QFETCH(unsigned, tool);
        QFETCH(int, mapSize);
        QFETCH(QPoint, scroll);
        QFETCH(QPoint, client);
        QFETCH(QPoint, cursor);
        // Replaces the document from init, since a row may ask for another map size. The view is
        // made after it and refers to the new one.
        MakeDocument(mapSize);
        m_host.tool = tool;
        CKromeditView& view = ShowView();
        ScrollTo(view, scroll);
        // Outside the window only a stroke's grab delivers the pointer.
        Press(&view, QPoint(5, 5));
        Move(&view, client);
        QCOMPARE(view.GetCursorPosition(), cursor);
        Release(&view, client);
    }

    // A press that could not place its unit stays open and is tried again at the next move in the
    // same cell. Once it has placed one, further moves there place no second.
    void refusedPlacementIsRetriedAndPlacedOnce() {
        m_host.tool = kGroundUnit;
        m_doc->AddUnit(2, 2, 0, 1);
        CKromeditView& view = ShowView();
        // Pixel (70, 70) is in cell (2, 2), which the unit of player 1 occupies, so the count
        // stays at that one unit.
        Press(&view, QPoint(70, 70));
        QCOMPARE(m_doc->m_units.GetSize(), 1);
        m_doc->RemoveUnit(0); // the cell is free now; the pointer has not left it
        Move(&view, QPoint(72, 72));
        QCOMPARE(m_doc->m_units.GetSize(), 1);
        // Shows that the one unit now present is the host's, of player 0, and not the removed unit
        // of player 1.
        QCOMPARE(int(m_doc->m_units[0]->m_nPlayer), 0);
        m_doc->RemoveUnit(0);
        Move(&view, QPoint(73, 73));
        QCOMPARE(m_doc->m_units.GetSize(), 0);
        Release(&view, QPoint(73, 73));
    }

    void grabSelects() {
        m_doc->AddUnit(4, 4, 0, 0);  // ground
        m_doc->AddUnit(4, 4, 40, 1); // air, above it
        m_doc->AddUnit(6, 4, 0, 2);
        // The units have different players, so a unit is found by its player and the checks do not
        // depend on the order of the list.
        const auto selected = [&](int player) {
            for (int i = 0; i < m_doc->m_units.GetSize(); ++i)
                if (m_doc->m_units[i]->m_nPlayer == player)
                    return m_doc->m_units[i]->IsSelected();
            return false;
        };
        m_host.tool = ID_TOOL_GRAB;
        m_doc->SetModifiedFlag(false);
        CKromeditView& view = ShowView();
        // Pixel 140 is in cell 4, where the ground and the air unit share a cell; the click takes
        // the upper one. Pixel 200, used below, is in cell 6.
        Click(&view, QPoint(140, 140));
        QVERIFY(selected(1) && !selected(0) && !selected(2));
        QVERIFY(!view.IsScrollTimerRunning());
        Click(&view, QPoint(200, 140), Qt::ShiftModifier);
        QVERIFY(selected(1) && selected(2));
        // Shift on a selected unit takes it out of the selection and leaves the others in it.
        Click(&view, QPoint(140, 140), Qt::ShiftModifier);
        QVERIFY(!selected(1) && selected(2));
        // Without Shift the click replaces the selection, so the unit at cell 6 loses its mark.
        Click(&view, QPoint(140, 140));
        QVERIFY(selected(1) && !selected(2));
        Click(&view, QPoint(20, 20));
        QCOMPARE(m_doc->CountSelected(nullptr), 0);
        // The flag was cleared after the units were added, so this shows that selecting does not
        // count as an edit.
        QVERIFY(!m_doc->IsModified());
    }

    void rightButtonDoesNothing() {
        m_host.tool = ID_TOOL_DIRT;
        CKromeditView& view = ShowView();
        Click(&view, QPoint(70, 70), {}, Qt::RightButton);
        QCOMPARE(m_hints.hints, 0);
        QVERIFY(!view.IsScrollTimerRunning());
    }

    void releaseOutsideEndsTheStroke() {
        m_host.tool = ID_TOOL_DIRT;
        CKromeditView& view = ShowView();
        Press(&view, QPoint(70, 70));
        QVERIFY(view.IsScrollTimerRunning());
        // The client is 400 pixels wide, so x 600 lies outside; the view still gets the move and
        // the release because it got the press.
        Move(&view, QPoint(600, 70));
        Release(&view, QPoint(600, 70));
        QVERIFY(!view.IsScrollTimerRunning());
        QCOMPARE(view.GetMouseFlags() & kMouseLeftButton, 0u);
        const int hints = m_hints.hints;
        // Two messages in one cell would paint if the stroke were still running.
        Move(&view, QPoint(200, 100));
        Move(&view, QPoint(201, 100));
        QCOMPARE(m_hints.hints, hints);
        // A release that never arrives: the next move without the button ends the stroke.
        Press(&view, QPoint(70, 70));
        // Built by hand and sent straight to the view, because it must say that no button is down
        // although no release has been sent.
        QMouseEvent move(QEvent::MouseMove, QPointF(230, 100),
                         QPointF(view.mapToGlobal(QPoint(230, 100))), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        QVERIFY(!view.IsScrollTimerRunning());
        // A second message in cell 7 would paint if the stroke had survived. The count grows by
        // one only, which is the press.
        Move(&view, QPoint(231, 100));
        QCOMPARE(m_hints.hints, hints + 1);
        Release(&view, QPoint(231, 100));
    }

    void dragLeftOfTheWindowScrollsAndPaints() {
        m_host.tool = ID_TOOL_WATER;
        CKromeditView& view = ShowView();
        // Five cells from the left edge, so the scroll needs five steps of 32 pixels to reach 0.
        ScrollTo(view, QPoint(160, 0));
        Press(&view, QPoint(40, 100)); // cell (6, 3)
        // The pointer counts as being at the window's left edge, which shows cell 5 at this
        // moment. That text is cleared below, so the list holds just what the ticks write.
        Move(&view, QPoint(-30, 100));
        m_host.status.clear();
        QTRY_COMPARE_WITH_TIMEOUT(view.GetScrollPosition(), QPoint(0, 0), 3000);
        // One cell per tick, the tool acting at each cell the scroll brings under the pointer.
        QTRY_COMPARE(m_host.status.size(), size_t(5));
        QCOMPARE(m_host.status, (std::vector<std::string>{"4, 3", "3, 3", "2, 3", "1, 3", "0, 3"}));
        // Cell 5 is left out: the move entered it and prepared the stroke, but the first tick
        // brought cell 4 under the pointer before the tool acted there. Cell 6 is the one pressed.
        for (int x : {0, 1, 2, 3, 4, 6})
            QVERIFY2(IsWater(*m_doc, x, 3), std::to_string(x).c_str());
        // The tick after reaching position 0 acts once more at the same cell; then nothing.
        QTRY_VERIFY(view.HasActed());
        // Taken once the last tick has acted. If the ticks went on painting at the edge, the count
        // would rise during the wait.
        const int hints = m_hints.hints;
        QTest::qWait(350);
        QCOMPARE(m_hints.hints, hints);
        QCOMPARE(m_host.status.size(), size_t(5));
        Release(&view, QPoint(-30, 100));
    }

    void dragAboveTheWindowScrollsUpAndPaints() {
        m_host.tool = ID_TOOL_WATER;
        CKromeditView& view = ShowView();
        // The vertical counterpart: the press at y 40 is map pixel 200, row 6, and five steps
        // bring the view up to row 0.
        ScrollTo(view, QPoint(0, 160));
        Press(&view, QPoint(100, 40)); // cell (3, 6)
        Move(&view, QPoint(100, -30));
        m_host.status.clear();
        QTRY_COMPARE_WITH_TIMEOUT(view.GetScrollPosition(), QPoint(0, 0), 3000);
        QTRY_COMPARE(m_host.status.size(), size_t(5));
        QCOMPARE(m_host.status, (std::vector<std::string>{"3, 4", "3, 3", "3, 2", "3, 1", "3, 0"}));
        // Row 5 is missing for the same reason as cell 5 in the test for the left edge: it was
        // entered, but the scroll moved on before a second message.
        for (int y : {0, 1, 2, 3, 4, 6})
            QVERIFY2(IsWater(*m_doc, 3, y), std::to_string(y).c_str());
        Release(&view, QPoint(100, -30));
    }

    void smallMapBlocksTheDragScroll() {
        MakeDocument(8); // 256 pixels: the whole map fits
        m_host.tool = ID_TOOL_WATER;
        CKromeditView& view = ShowView(400, 300);
        // The 256 pixels fit into the 400 x 300 client, so there is nothing to scroll.
        QVERIFY(!view.IsScrollEnabled(Qt::Horizontal));
        // Right of and below the map the window shows one dark colour.
        const QImage pixels = WindowPixels();
        for (QPoint p : {QPoint(300, 100), QPoint(100, 280), QPoint(399, 299)})
            QCOMPARE(pixels.pixel(p) | 0xFF000000, CKromeditView::kBeyondMapColour);
        // The map's last pixel, the neighbour of the dark area, still shows terrain.
        QVERIFY(pixels.pixel(255, 255) != CKromeditView::kBeyondMapColour);
        // A press out there paints nothing.
        Click(&view, QPoint(350, 280));
        QCOMPARE(m_hints.hints, 0);
        Press(&view, QPoint(200, 100));
        Move(&view, QPoint(-30, 100));
        // The timer runs as in any stroke, so it is the fixed scroll position, not a missing
        // timer, that keeps the view in place.
        QVERIFY(view.IsScrollTimerRunning());
        QTest::qWait(250);
        QCOMPARE(view.GetScrollPosition(), QPoint(0, 0));
        Release(&view, QPoint(-30, 100));
    }

    void onlyCursorBlockArrowsScroll_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QPoint>("scroll");
        // From (64, 64) a key moves the view by one line of 32 pixels, one cell. With the keypad
        // modifier the same key codes leave the position alone.
        QTest::newRow("left") << int(Qt::Key_Left) << false << QPoint(32, 64);
        QTest::newRow("right") << int(Qt::Key_Right) << false << QPoint(96, 64);
        QTest::newRow("up") << int(Qt::Key_Up) << false << QPoint(64, 32);
        QTest::newRow("down") << int(Qt::Key_Down) << false << QPoint(64, 96);
        QTest::newRow("keypad left") << int(Qt::Key_Left) << true << QPoint(64, 64);
        QTest::newRow("keypad down") << int(Qt::Key_Down) << true << QPoint(64, 64);
    }
    void onlyCursorBlockArrowsScroll() {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QPoint, scroll);
        CKromeditView& view = ShowView();
        ScrollTo(view, QPoint(64, 64));
        QTest::keyClick(&view, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(view.GetScrollPosition(), scroll);
    }

    // Qt gives 120 units for a notch. Three lines of 32 pixels make 96, so turning down goes from
    // 320 to 416, and two half turns up bring it back.
    void wheelScrollsThreeLinesANotch() {
        CKromeditView& view = ShowView();
        ScrollTo(view, QPoint(64, 320));
        const auto turn = [&](QPoint angle) {
            QWheelEvent wheel(QPointF(50, 50), QPointF(view.mapToGlobal(QPoint(50, 50))), QPoint(),
                              angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &wheel);
        };
        turn(QPoint(0, -120));
        QCOMPARE(view.GetScrollPosition(), QPoint(64, 416));
        turn(QPoint(0, 60)); // half a notch waits for the other half
        QCOMPARE(view.GetScrollPosition(), QPoint(64, 416));
        turn(QPoint(0, 60));
        QCOMPARE(view.GetScrollPosition(), QPoint(64, 320));
    }

    void cursorFrameColourOnTheWindow_data() {
        // The rows differ by the ground under the pointer: (300, 280) is cell (9, 8) in the lake
        // and (40, 40) is grass. A terrain tool may paint on either, a ground unit is refused on
        // water and its frame turns red.
        QTest::addColumn<unsigned>("tool");
        QTest::addColumn<QPoint>("client");
        QTest::addColumn<int>("frame"); // 0 none, 1 white, 2 red
        QTest::newRow("terrain") << unsigned(ID_TOOL_ROCK) << QPoint(300, 280) << 1;
        QTest::newRow("unit on grass") << kGroundUnit << QPoint(40, 40) << 1;
        QTest::newRow("unit on water") << kGroundUnit << QPoint(300, 280) << 2;
        QTest::newRow("grab") << unsigned(ID_TOOL_GRAB) << QPoint(40, 40) << 0;
    }
    void cursorFrameColourOnTheWindow() {
        QFETCH(unsigned, tool);
        QFETCH(QPoint, client);
        QFETCH(int, frame);
        m_host.tool = tool;
        m_host.oilView = false;
        CKromeditView& view = ShowView();
        // Grab keeps the rectangle of the tool before it.
        if (tool == ID_TOOL_GRAB) {
            m_host.tool = ID_TOOL_ROCK;
            // Leaves a rectangle behind while the rock tool is set, so that the check looks at a
            // place where a frame could have been drawn.
            Move(&view, client + QPoint(40, 0));
            m_host.tool = tool;
        }
        Move(&view, client);
        const QImage pixels = WindowPixels();
        // The rectangle is in map pixels. The view is not scrolled here, so the same numbers serve
        // as window pixels.
        const Rect r = view.GetCursorRect();
        const QPoint corner(r.left, r.top);
        // Five pixels in from the corner, to show that the cursor is a thin frame and not a filled
        // square.
        const QPoint inside = corner + QPoint(5, 5);
        // The display has 256 colours, so white and red mean the nearest entries of the document's
        // table, not the exact values.
        const QRgb expected =
            frame == 0
                ? 0
                : TableColour(*m_doc, frame == 1 ? NearestColour(m_doc->m_colorTable, 255, 255, 255)
                                                 : NearestColour(m_doc->m_colorTable, 255, 0, 0));
        const QRgb atCorner = pixels.pixel(corner) | 0xFF000000;
        // The last column of the rectangle, as its right side is exclusive.
        const QRgb atSide = pixels.pixel(corner + QPoint(r.Width() - 1, 9)) | 0xFF000000;
        if (frame) {
            QCOMPARE(atCorner, expected);
            QCOMPARE(atSide, expected);
            QVERIFY(pixels.pixel(inside) != expected);
        } else {
            // The window shows the surface there.
            const ViewPoint s = view.GetViewport().CopySource({0, 0});
            // CopySource gives the offset between window and surface, so the index is the shifted
            // row times the surface's width plus the shifted column.
            const COffscreenSurface& surface = view.GetOffscreen();
            const uint8_t value =
                surface.Bits()[size_t(corner.y() + s.y) * size_t(surface.Width()) +
                               size_t(corner.x() + s.x)];
            QCOMPARE(atCorner, TableColour(*m_doc, value));
        }
    }

    // The surface holds palette indices, not colours. Turning the palette therefore needs a new
    // presentation, but the surface's bytes and its dirty rectangle must stay untouched.
    void colourCyclingChangesShownPixelsWithoutARender() {
        CKromeditView& view = ShowView();
        ScrollTo(view, QPoint(200, 200)); // the lake fills the window
        const QImage before = WindowPixels();
        const COffscreenSurface& surface = view.GetOffscreen();
        const std::vector<uint8_t> bits(
            surface.Bits(), surface.Bits() + size_t(surface.Width()) * size_t(surface.Height()));
        ColorQuad oldTable[256];
        // CycleColors changes the document's table in place, so the old colours are kept to check
        // the picture taken before.
        std::copy(m_doc->m_colorTable, m_doc->m_colorTable + 256, oldTable);

        CycleColors(m_doc->m_palette, m_doc->m_colorTable);
        CKromeditView::PresentAllViews(*m_doc);
        const QImage after = WindowPixels();

        QVERIFY(std::equal(bits.begin(), bits.end(), surface.Bits()));
        QVERIFY(view.GetViewport().m_rcDirty.IsEmpty());
        const ViewPoint s = view.GetViewport().CopySource({200, 200});
        int cycled = 0;
        const QRect client = view.ClientRect();
        // Every third pixel in both directions gives a dense enough sample of the window.
        for (int y = 0; y < client.height(); y += 3) {
            for (int x = 0; x < client.width(); x += 3) {
                const uint8_t v = bits[size_t(y + s.y) * size_t(surface.Width()) + size_t(x + s.x)];
                const ColorQuad& old = oldTable[v];
                QCOMPARE(before.pixel(x, y) | 0xFF000000, qRgb(old.red, old.green, old.blue));
                QCOMPARE(after.pixel(x, y) | 0xFF000000, TableColour(*m_doc, v));
                // Counts the sampled pixels whose colour did turn. Without the final check the
                // test would also pass on a window without cycled colours.
                cycled += v >= 38 && v <= 55 && before.pixel(x, y) != after.pixel(x, y);
            }
        }
        QVERIFY(cycled > 100);
    }

    // Clicks of several terrains near units of each kind (upper layer, selected, stranded by
    // water and brought back), undone and redone now and then: after each, the window shows what
    // a paint of the whole window from the surface shows, and, the units standing apart, what a
    // render of the whole map shows.
    void changesNearUnitsShowWhatAWholeRenderShows() {
        // Undo and redo among the random steps need a history to walk through.
        m_doc->SetUndoLevels(kMaxUndoLevels);
        int n = 0;
        // Six units, at x 2, 8 and 14 in rows 2 and 8. Every third is an air unit and every second
        // is selected, so both layers and the selection mark are covered.
        for (int y = 2; y < 14; y += 6)
            for (int x = 2; x < 18; x += 6, ++n) {
                const int at = m_doc->AddUnit(
                    x, y, int((n % 3 ? kGroundUnit : kAirUnit) - ID_UNIT_FIRST), n % 4);
                QVERIFY(at >= 0);
                if (n % 2)
                    m_doc->m_units.SetSelected(*m_doc->m_units[at], true);
            }
        CKromeditView& view = ShowView(400, 300);
        ScrollTo(view, QPoint(64, 32));
        const CMapRenderer renderer;
        // Large enough for the map from its origin to the window's far corner: 64 + 400 = 464 and
        // 32 + 300 = 332. Client pixel (x, y) is then found at (x + 64, y + 32).
        std::vector<uint8_t> whole(size_t(464) * 332);
        uint32_t seed = 3;
        // A small generator with a fixed seed, kept apart from the engine's, so a failing round
        // can be run again. The result comes from the upper bits, taken modulo k.
        const auto next = [&seed](uint32_t k) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % k;
        };
        const unsigned tools[] = {ID_TOOL_DIRT, ID_TOOL_GRASS, ID_TOOL_WATER, ID_TOOL_ROCK};
        int placed = 0;
        for (int round = 0; round < 40; ++round) {
            // Of eight values one undoes, one redoes, one places a unit until six are placed, and
            // the others click a terrain tool somewhere in the window.
            const uint32_t what = next(8);
            if (what == 0) {
                m_doc->Undo();
            } else if (what == 1) {
                m_doc->Redo();
            } else if (what == 2 && placed < 6) {
                // Between the others, its sprite past its cell.
                const int type = int((placed % 2 ? kGroundUnit : kAirUnit) - ID_UNIT_FIRST);
                m_doc->AddUnit(5 + 6 * (placed % 3), 4 + 6 * (placed / 3), type, placed);
                ++placed;
            } else {
                m_host.tool = tools[next(4)];
                const QPoint at(int(next(400)), int(next(300)));
                // Moves first, so that the cursor frame is drawn at the new place and has to be
                // taken away from the old one.
                Move(&view, at);
                Click(&view, at);
            }
            // The window's pixels come from many partial paints, while grab has the view paint its
            // client again in full. A difference means that a partial paint missed something.
            const QImage window = WindowPixels().convertToFormat(QImage::Format_RGB32);
            const QImage fresh =
                view.grab(view.ClientRect()).toImage().convertToFormat(QImage::Format_RGB32);
            // Cleared so that a pixel the render leaves out cannot match by what the round before
            // put there.
            std::fill(whole.begin(), whole.end(), uint8_t(0));
            renderer.Render(*m_doc, Surface{464, 332, whole.data()}, 0, 0,
                            Rect(0, 0, 1 << 20, 1 << 20), false);
            // The cursor rectangle moved from map to client pixels by the scroll of (64, 32). The
            // render draws no cursor, so its surroundings are left out of that comparison, though
            // not out of the one for stale pixels.
            const QRect cursor(view.GetCursorRect().left - 64, view.GetCursorRect().top - 32,
                               view.GetCursorRect().Width(), view.GetCursorRect().Height());
            int stale = 0, wrong = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) {
                    stale += window.pixel(x, y) != fresh.pixel(x, y);
                    if (!cursor.adjusted(-1, -1, 1, 1).contains(x, y))
                        wrong += window.pixel(x, y) !=
                                 TableColour(*m_doc, whole[size_t(y + 32) * 464 + size_t(x + 64)]);
                }
            QVERIFY2(stale == 0 && wrong == 0,
                     qPrintable(QString("round %1: %2 pixels stale, %3 unlike a whole render")
                                    .arg(round)
                                    .arg(stale)
                                    .arg(wrong)));
        }
    }

    // Hints of the same cells before and after units come, in one pass of the event loop: the
    // second must see the new units' sprites, which reach past the cells.
    void unitsComingBetweenHintsOfTheSameCellsShowWhole() {
        CKromeditView& view = ShowView(400, 300);
        // The cells are (3, 4), (5, 5), (7, 4) and (9, 5), with air and ground units taking turns.
        for (int i = 0; i < 4; ++i) {
            const int x = 3 + 2 * i, y = 4 + i % 2;
            const Rect cell(x, y, x + 1, y + 1);
            // Announces the cell while it is still empty. No events are processed before AddUnit,
            // so both notices wait together, and the second must not be dropped as a repeat of the
            // first.
            m_doc->UpdateAllViews(nullptr, 0, &cell);
            QVERIFY(m_doc->AddUnit(x, y, int((i % 2 ? kGroundUnit : kAirUnit) - ID_UNIT_FIRST),
                                   i) >= 0);
            QCoreApplication::processEvents();
            const QImage window = WindowPixels().convertToFormat(QImage::Format_RGB32);
            const QImage fresh =
                view.grab(view.ClientRect()).toImage().convertToFormat(QImage::Format_RGB32);
            int stale = 0;
            for (int py = 0; py < 300; ++py)
                for (int px = 0; px < 400; ++px)
                    stale += window.pixel(px, py) != fresh.pixel(px, py);
            QVERIFY2(stale == 0, qPrintable(QString("unit %1: %2 pixels stale").arg(i).arg(stale)));
        }
    }

    // A cycling step presents only where colours changed, a scroll moves the window's pixels and
    // paints the strip it uncovers: after any run of them, with steps pending over a scroll,
    // every pane shows what a paint of the whole pane from scratch shows.
    void cyclingAndScrollingLeaveWhatAFreshPaintShows() {
        // One unit stands in the lake, where the cycled colours are, and one on the grass.
        m_doc->AddUnit(12, 12, kSeaUnit - ID_UNIT_FIRST, 1);
        m_doc->AddUnit(30, 9, kGroundUnit - ID_UNIT_FIRST, 0);
        std::unique_ptr<CSplitter> splitter = ShowSplitter(true);
        QVERIFY(!QTest::currentTestFailed());
        // Panes are asked for by row and column. The cast holds because the splitter was made with
        // map views in it.
        const auto pane = [&](int r, int c) {
            return static_cast<CKromeditView*>(splitter->GetPane(r, c));
        };
        // Zooms out in the last pane, so that a pane drawn at another scale is checked along with
        // the others.
        QVERIFY(pane(1, 1)->OnCommand(ID_VIEW_ZOOM_OUT));
        // These distances are no multiples of 32, so the windows start in the middle of a cell.
        pane(0, 0)->OnScrollBy(QPoint(100, 130));
        pane(1, 1)->OnScrollBy(QPoint(40, 20));
        // The cursor frame over the lake's shore in the first pane.
        Move(pane(0, 0), QPoint(170, 150));
        QVERIFY(!pane(0, 0)->GetCursorRect().IsEmpty());

        // Settles the pending paints, reads the whole splitter from the screen once and compares
        // every pane in it with a full paint of that pane. The step's name goes into the message
        // to tell which call failed.
        const auto check = [&](const char* step) {
            QCoreApplication::processEvents();
            const QImage window = splitter->screen()
                                      ->grabWindow(splitter->winId())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    CKromeditView* view = pane(r, c);
                    const QImage fresh = view->grab(view->ClientRect())
                                             .toImage()
                                             .convertToFormat(QImage::Format_RGB32);
                    // The pane's place inside the splitter, since the picture is of the whole
                    // window and the fresh one of the pane alone.
                    const QPoint at = view->mapTo(splitter.get(), QPoint(0, 0));
                    int off = 0;
                    for (int y = 0; y < fresh.height(); ++y)
                        for (int x = 0; x < fresh.width(); ++x)
                            off += window.pixel(at + QPoint(x, y)) != fresh.pixel(x, y);
                    QVERIFY2(off == 0, qPrintable(QString("%1: %2 pixels differ in pane %3, %4")
                                                      .arg(step)
                                                      .arg(off)
                                                      .arg(r)
                                                      .arg(c)));
                }
        };
        // Changes the table and asks the views to present it, but processes no events. Whether the
        // paint is still waiting is left to the caller, and the loop below relies on that.
        const auto cycle = [&] {
            CycleColors(m_doc->m_palette, m_doc->m_colorTable);
            CKromeditView::PresentAllViews(*m_doc);
        };
        check("shown");
        for (int i = 0; i < 3; ++i) {
            cycle();
            check("a step");
        }
        // Index 0 is the top-left pane and 3 the bottom-right one: the row is index / 2 and the
        // column index % 2.
        const std::pair<int, Qt::Key> keys[] = {{0, Qt::Key_Right}, {0, Qt::Key_Down},
                                                {3, Qt::Key_Left},  {3, Qt::Key_Down},
                                                {0, Qt::Key_Up},    {3, Qt::Key_Right}};
        for (const auto& [index, key] : keys) {
            CKromeditView* view = pane(index / 2, index % 2);
            // A step whose paint is still pending when the window scrolls.
            cycle();
            // The key should go to the pane it is meant for, and the focus moves between the two
            // panes during the loop.
            view->setFocus();
            QTest::keyClick(view, key);
            check("a step, then a line");
            // Now the other order: the scroll comes first and the colour step falls on the strip
            // it has just uncovered.
            QTest::keyClick(view, key);
            cycle();
            check("a line, then a step");
        }
        // A page moves the contents much further than a line, so a much larger strip is uncovered.
        splitter->ScrollBarOf(pane(0, 0), Qt::Horizontal)
            ->triggerAction(QAbstractSlider::SliderPageStepAdd);
        cycle();
        check("a page and a step");
    }

    // With a table whose cycled entries are the nearest to white and to red, turning them
    // changes the cursor frame's colour: the frame is presented again with them.
    void cursorFrameTakesTurnedColours() {
        // Makes the entries outside the cycled range dark, with no part above 63, so that none of
        // them is nearer to white or red than the entries 40 and 41 set below.
        for (unsigned i = 0; i < 256; ++i)
            if (i < kCycledColorFirst || i >= kCycledColorFirst + kCycledColorCount)
                m_doc->m_colorTable[i] = ColorQuad{uint8_t(i / 4), uint8_t(i / 8), 0, 0};
        CKromeditView& view = ShowView();
        Move(&view, QPoint(150, 150));
        QVERIFY(!view.GetCursorRect().IsEmpty());
        for (int step = 0; step < 3; ++step) {
            // The colours change a little at each step. A frame left from the step before would
            // have the old value and fail the comparison.
            m_doc->m_colorTable[40] = ColorQuad{uint8_t(240 + step), 240, 240, 0};
            m_doc->m_colorTable[41] = ColorQuad{0, 0, uint8_t(230 + step * 5), 0};
            CKromeditView::PresentAllViews(*m_doc);
            const QImage window =
                WindowPixels().copy(view.ClientRect()).convertToFormat(QImage::Format_RGB32);
            const QImage fresh =
                view.grab(view.ClientRect()).toImage().convertToFormat(QImage::Format_RGB32);
            const Rect r = view.GetCursorRect();
            // From map pixels to window pixels by taking off the scroll position.
            const QPoint corner(r.left - view.GetScrollPosition().x(),
                                r.top - view.GetScrollPosition().y());
            const QRgb frame = window.pixel(corner) | 0xFF000000;
            // Either entry will do, since the point is that the frame has a current colour, not
            // which of the two the tool chooses.
            QVERIFY(frame == TableColour(*m_doc, 40) || frame == TableColour(*m_doc, 41));
            QCOMPARE(window, fresh);
        }
    }

    // Run by its own test with QT_SCALE_FACTOR=2.
    void highDensityScreenScalesWithoutSmoothing() {
        // At two device pixels for each pixel, a client of 200 x 150 gives a picture of 400 x 300.
        CKromeditView& view = ShowView(200, 150);
        if (view.devicePixelRatio() != 2)
            QSKIP("needs a screen of two device pixels per pixel");
        ScrollTo(view, QPoint(230, 230)); // the lake's shore: many colours side by side
        // The view painted at the screen's density, as its paint handler draws it.
        const QImage pixels = view.grab(view.ClientRect()).toImage();
        QCOMPARE(pixels.size(), QSize(400, 300));
        const COffscreenSurface& surface = view.GetOffscreen();
        const ViewPoint s = view.GetViewport().CopySource({230, 230});
        for (int y = 0; y < 150; y += 7) {
            for (int x = 0; x < 200; x += 7) {
                const uint8_t v =
                    surface.Bits()[size_t(y + s.y) * size_t(surface.Width()) + size_t(x + s.x)];
                // The four device pixels of one surface pixel must have exactly its colour.
                // Smoothing would blend neighbours and give colours between them, which the shore
                // with its many edges would show.
                for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    QCOMPARE(pixels.pixel(2 * x + d.x(), 2 * y + d.y()) | 0xFF000000,
                             TableColour(*m_doc, v));
            }
        }
    }

    void splitPanesScrollTogetherByRowAndColumn() {
        std::unique_ptr<CSplitter> splitter = ShowSplitter(true);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(splitter->GetRowCount() * splitter->GetColumnCount(), 4);
        // Read anew at each call, because a pane's position also changes when another pane of its
        // row or column scrolls.
        const auto pos = [&](int r, int c) { return splitter->GetPane(r, c)->GetScrollPosition(); };
        auto* topLeft = static_cast<CKromeditView*>(splitter->GetPane(0, 0));
        auto* bottomRight = static_cast<CKromeditView*>(splitter->GetPane(1, 1));
        QVERIFY(&topLeft->GetDocument() == &bottomRight->GetDocument());

        // A key in the top-left pane: its column follows horizontally, its row vertically.
        topLeft->setFocus();
        // Right moves the first column by 32, both of its panes, and Down moves the first row. The
        // pane at (1, 1) shares neither and stays at the origin.
        QTest::keyClick(topLeft, Qt::Key_Right);
        QTest::keyClick(topLeft, Qt::Key_Down);
        QCOMPARE(pos(0, 0), QPoint(32, 32));
        QCOMPARE(pos(1, 0), QPoint(32, 0));
        QCOMPARE(pos(0, 1), QPoint(0, 32));
        QCOMPARE(pos(1, 1), QPoint(0, 0));
        // The shared bar of the second column scrolls both of its panes.
        QScrollBar* bar = splitter->ScrollBarOf(bottomRight, Qt::Horizontal);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The bar was at 0, so one page puts both panes of the second column at exactly a page's
        // width, while the first column keeps its 32.
        QCOMPARE(pos(0, 1).x(), bottomRight->GetPageSize().width());
        QCOMPARE(pos(1, 1).x(), bottomRight->GetPageSize().width());
        QCOMPARE(pos(0, 0).x(), 32);

        // Dragging the column's split bar to the left edge removes the first column.
        const QPoint onBar(393, 100);
        // The column was split at 390, so x 393 hits the bar. Letting go 2 pixels from the edge
        // leaves no room for a column.
        Press(splitter.get(), onBar);
        Move(splitter.get(), QPoint(2, 100));
        Release(splitter.get(), QPoint(2, 100));
        QCOMPARE(splitter->GetColumnCount(), 1);
        // The second column has become the first, with the same view object in it and not a newly
        // made one.
        QCOMPARE(splitter->GetPane(1, 0), bottomRight);
    }

    // Each of the four panes scrolls with the bar below its column and the bar beside its row;
    // a click in a bar's trough scrolls that column or row by a page; Previous Pane walks back.
    void everyPaneDrivesTheBarsOfItsColumnAndRow() {
        std::unique_ptr<CSplitter> splitter = ShowSplitter(true);
        QVERIFY(!QTest::currentTestFailed());
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                const QString where = QString("pane %1, %2").arg(r).arg(c);
                auto* pane = static_cast<CKromeditView*>(splitter->GetPane(r, c));
                // With two rows and two columns, 1 - r and 1 - c are the other ones. The first
                // partner shares the horizontal position, the second the vertical one.
                CScrollViewBase* sameColumn = splitter->GetPane(1 - r, c);
                CScrollViewBase* sameRow = splitter->GetPane(r, 1 - c);
                QScrollBar* h = splitter->ScrollBarOf(pane, Qt::Horizontal);
                QScrollBar* v = splitter->ScrollBarOf(pane, Qt::Vertical);
                QVERIFY(h && v);
                // The bar lies along its own pane's edge, with the same start and length, so that
                // it is plain which column or row it moves.
                QCOMPARE(h->geometry().left(), pane->geometry().left());
                QCOMPARE(h->width(), pane->width());
                QCOMPARE(v->geometry().top(), pane->geometry().top());
                QCOMPARE(v->height(), pane->height());

                pane->setFocus();
                QTest::keyClick(pane, Qt::Key_Right);
                QTest::keyClick(pane, Qt::Key_Down);
                // Earlier rounds have scrolled this row or column already, so the checks below
                // count from here and not from 0.
                const QPoint at = pane->GetScrollPosition();
                QVERIFY2(at.x() > 0 && at.y() > 0, qPrintable(where));
                QCOMPARE(h->value(), at.x());
                QCOMPARE(v->value(), at.y());
                QCOMPARE(sameColumn->GetScrollPosition().x(), at.x());
                QCOMPARE(sameRow->GetScrollPosition().y(), at.y());

                // Kept to show that a click in the horizontal bar leaves the other column where it
                // was.
                const QPoint otherColumn = sameRow->GetScrollPosition();
                // Three quarters along the bar lies beyond the slider, which is still near the
                // start of this large map, so the click goes forward by a page.
                QTest::mouseClick(h, Qt::LeftButton, {},
                                  QPoint(h->width() * 3 / 4, h->height() / 2));
                QCOMPARE(pane->GetScrollPosition().x(), at.x() + pane->GetPageSize().width());
                QCOMPARE(sameColumn->GetScrollPosition().x(), pane->GetScrollPosition().x());
                QCOMPARE(sameRow->GetScrollPosition(), otherColumn);
                QTest::mouseClick(v, Qt::LeftButton, {},
                                  QPoint(v->width() / 2, v->height() * 3 / 4));
                QCOMPARE(pane->GetScrollPosition().y(), at.y() + pane->GetPageSize().height());
                QCOMPARE(sameRow->GetScrollPosition().y(), pane->GetScrollPosition().y());
            }
        }
        // Shift+F6 from the first pane: the last one, then backwards row by row.
        splitter->GetPane(0, 0)->setFocus();
        // From the first pane the walk wraps round to the last and then goes back by columns
        // within a row, ending where it began.
        const std::pair<int, int> back[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
        for (const auto& [r, c] : back) {
            // Sent to the pane that is active at that moment, as a menu command would be, so each
            // step starts from the result of the one before.
            static_cast<CKromeditView*>(splitter->GetActivePane())->OnCommand(ID_PREV_PANE);
            QCOMPARE(splitter->GetActivePane(), splitter->GetPane(r, c));
        }
    }

    void interactiveSplitAndPaneFocus() {
        std::unique_ptr<CSplitter> splitter = ShowSplitter(false);
        QVERIFY(!QTest::currentTestFailed());
        auto* first = static_cast<CKromeditView*>(splitter->GetPane(0, 0));
        // True when the view handles the id and has enabled it. An id it does not know gives false
        // as well.
        const auto enabled = [&](unsigned id) {
            CCmdUI ui(id);
            return first->OnUpdateCommand(id, ui) && ui.m_bEnabled;
        };
        QVERIFY(enabled(ID_WINDOW_SPLIT));
        // With a single pane there is no other to go to. Once the window is split, the check for
        // ID_PREV_PANE below finds the command enabled.
        QVERIFY(!enabled(ID_NEXT_PANE));

        // Escape leaves the panes as they were.
        QVERIFY(first->OnCommand(ID_WINDOW_SPLIT));
        QVERIFY(splitter->IsTracking());
        // The splitter gets the key, since it does the tracking. Giving up must leave the one
        // pane.
        QTest::keyClick(splitter.get(), Qt::Key_Escape);
        QVERIFY(!splitter->IsTracking());
        QCOMPARE(splitter->GetRowCount() * splitter->GetColumnCount(), 1);

        // The pointer places the bars, a click fixes them; a bar near an edge splits nothing.
        QVERIFY(first->OnCommand(ID_WINDOW_SPLIT));
        // x 300 leaves room on both sides and makes a column. y 4 is too close to the top edge, so
        // no row is made.
        Move(splitter.get(), QPoint(300, 4));
        QCOMPARE(splitter->TrackingPosition(), QPoint(300, 4));
        Click(splitter.get(), QPoint(300, 4));
        QCOMPARE(splitter->GetColumnCount(), 2);
        QCOMPARE(splitter->GetRowCount(), 1);
        QCOMPARE(splitter->GetPane(0, 0)->width(), 300);

        // F6 and Shift+F6 walk the panes.
        first->setFocus();
        QVERIFY(enabled(ID_PREV_PANE));
        first->OnCommand(ID_NEXT_PANE);
        QCOMPARE(splitter->GetActivePane(), splitter->GetPane(0, 1));
        // From the last pane the walk goes on at the first, and the step back after it wraps the
        // other way.
        first->OnCommand(ID_NEXT_PANE);
        QCOMPARE(splitter->GetActivePane(), splitter->GetPane(0, 0));
        first->OnCommand(ID_PREV_PANE);
        QCOMPARE(splitter->GetActivePane(), splitter->GetPane(0, 1));
        // An id the view has no action for is reported as not handled.
        QVERIFY(!first->OnCommand(57600));
    }
};

// Makes a main that runs the private slots in turn, with init and cleanup around each. The moc
// output is included because the class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(MapViewTest)
#include "MapViewTest.moc"
