// The editing additions driven through the map view with real pointer events: with the defaults
// the document ends byte for byte as the one-step editor leaves it; smooth strokes, the brush's
// sizes and the shapes paint what the same cells painted one by one paint; the history takes a
// stroke, a place and oil as one step each.
#include <QTest>
#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"
#include "platform/ByteArchive.h"
#include "support/GameData.h"
#include "view/EditCommands.h"
#include "view/EditShapes.h"
#include "view/KromeditView.h"
#include "view/ToolRules.h"

namespace {

// The view asks the host for its tool and options as events come, so a test changes a field
// between two clicks to switch tools. Shade and pattern are fixed, which lets the expected side
// paint with one terrain code throughout.
struct Host : IEditingStateHost {
    unsigned tool = ID_TOOL_ROCK;
    unsigned owner = ID_OWNER_FIRST;
    int brush = 1;
    unsigned shape = ID_SHAPE_POINT;
    bool smooth = false;

    unsigned GetCurTool() const override { return tool; }
    unsigned GetShade() const override { return ID_SHADE_LIGHT; }
    unsigned GetPattern() const override { return ID_PATTERN_CLEAN; }
    unsigned GetOwner() const override { return owner; }
    bool GetOilView() const override { return true; }
    int GetBrushSize() const override { return brush; }
    unsigned GetShape() const override { return shape; }
    bool GetSmoothStrokes() const override { return smooth; }
};

QWindow* WindowOf(QWidget* w) {
    return w->window()->windowHandle();
}
// The middle of a cell of a view scrolled to the map's corner.
QPoint At(int x, int y) {
    return QPoint(x * 32 + 16, y * 32 + 16);
}
void Move(QWidget* w, QPoint p) {
    QTest::mouseMove(WindowOf(w), w->mapTo(w->window(), p));
}
// Takes a point in the widget's own coordinates and maps it to the top-level window, since the
// event enters there and is routed down by Qt.
void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {}) {
    QTest::mousePress(WindowOf(w), Qt::LeftButton, m, w->mapTo(w->window(), p));
}
void Release(QWidget* w, QPoint p) {
    QTest::mouseRelease(WindowOf(w), Qt::LeftButton, {}, w->mapTo(w->window(), p));
}
void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {}) {
    Press(w, p, m);
    Release(w, p);
}

// Saves the document to memory, so that two documents can be compared by what their saved files
// would hold.
std::vector<uint8_t> Bytes(CKromeditDoc& doc) {
    std::vector<uint8_t> out;
    CByteArchive ar(out);
    doc.Serialize(ar);
    return out;
}

std::vector<uint16_t> Tiles(const CKromeditDoc& doc) {
    return {doc.m_pTiles.get(), doc.m_pTiles.get() + doc.CellCount()};
}

} // namespace

class EditingViewTest : public QObject {
    Q_OBJECT

    Host m_host;
    // Declared before the view, which refers to the document: members are destroyed in reverse
    // order, so the view goes first.
    std::unique_ptr<CKromeditDoc> m_doc;
    std::unique_ptr<CKromeditView> m_view;

    // A 64-cell grass map with a lake over (8..15, 8..15), seeded so that another map made the
    // same way draws the same variants.
    std::unique_ptr<CKromeditDoc> MakeMap(int levels = 1) {
        // Painting draws tile variants from one shared generator. This seed fixes the map itself,
        // and the second one below fixes what the test's own edits draw, whatever the making has
        // used up.
        SeedRandom(5);
        auto doc = std::make_unique<CKromeditDoc>();
        // QVERIFY returns without a value when it fails, which a function with a result cannot do,
        // so it stands in a lambda. A failure is recorded, but the lines after it still run.
        [&] { QVERIFY(doc->NewMap(64, 64)); }();
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                PaintCell(*doc, x, y, 2, ID_PATTERN_CLEAN);
        doc->SetUndoLevels(levels);
        // The lake's painting must not count as a change, since tests compare the modified flag
        // after their own edits.
        doc->SetModifiedFlag(false);
        SeedRandom(9);
        return doc;
    }

    CKromeditView& ShowView(int levels = 1) {
        // The old view refers to the old document and must be gone before MakeMap's result
        // replaces it.
        m_view.reset();
        m_doc = MakeMap(levels);
        m_view = std::make_unique<CKromeditView>(*m_doc, m_host, nullptr);
        m_view->resize(700, 600);
        m_view->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_view.get())); }();
        QCoreApplication::processEvents();
        return *m_view;
    }

private slots:
    void initTestCase() { LoadDemoGameData(); }
    // Runs before each test and each data row, so tool, brush and shape changes do not carry over.
    void init() { m_host = Host(); }
    void cleanup() {
        m_view.reset();
        m_doc.reset();
    }

    // Runs the same edits twice, through pointer events and commands on one document and through
    // direct calls on another made alike, then compares the saved bytes, the undo tiles, the
    // squares and the flags.
    void defaultsLeaveTheDocumentAsTheOneStepEditorDoes() {
        CKromeditView& view = ShowView();
        // a stroke over three cells, a unit placed, selected and deleted, then Undo
        Press(&view, At(2, 2));
        // two messages a cell, as the 0.5 editor needs to paint it
        for (QPoint p : {QPoint(1, 0), QPoint(2, 0)})
            Move(&view, At(2, 2) + p);
        // The first message in a new cell only readies the stroke and the second paints. The two
        // points differ by a pixel so that both count as moves.
        for (int x : {3, 4})
            for (QPoint p : {QPoint(0, 0), QPoint(1, 0)})
                Move(&view, At(x, 2) + p);
        Release(&view, At(4, 2));
        m_host.tool = ID_UNIT_FIRST;
        Click(&view, At(18, 5));
        m_host.tool = ID_TOOL_GRAB;
        Click(&view, At(18, 5));
        DeleteCommand(*m_doc);
        m_host.tool = ID_TOOL_ROCK;
        Click(&view, At(17, 12));
        UndoCommand(*m_doc);

        // the same with the document's operations as the one-step editor calls them
        auto expected = MakeMap();
        // One copy for the whole stroke, taken before its first cell. With the light shade the
        // rock tool paints terrain code 8.
        expected->SaveUndo();
        for (int x : {2, 3, 4})
            PaintCell(*expected, x, 2, 8, ID_PATTERN_CLEAN);
        // Placing the unit takes a copy of its own, but selecting and deleting it take none: the
        // next copy belongs to the paint at (17, 12). An extra copy in the view's path would show
        // up in the undo tiles compared below.
        expected->SaveUndo();
        expected->AddUnit(18, 5, 0, 0);
        GrabSelect(*expected, 18, 5, false);
        expected->DeleteSelected();
        expected->SaveUndo();
        PaintCell(*expected, 17, 12, 8, ID_PATTERN_CLEAN);
        expected->RestoreUndo();

        QVERIFY(Bytes(*m_doc) == Bytes(*expected));
        QVERIFY(std::equal(m_doc->m_pUndoTiles.get(), m_doc->m_pUndoTiles.get() + 64 * 64,
                           expected->m_pUndoTiles.get()));
        QVERIFY(std::equal(m_doc->m_pSquares.get(), m_doc->m_pSquares.get() + 64 * 64,
                           expected->m_pSquares.get()));
        QCOMPARE(m_doc->m_bCanUndo, expected->m_bCanUndo);
        QCOMPARE(m_doc->IsModified(), expected->IsModified());
        // One undo level is the one-step mode, in which the document keeps no history list.
        QVERIFY(!m_doc->KeepsHistory());
    }

    void aFlickPaintsTheCellsBetweenOnlyWithSmoothStrokes_data() {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("smooth") << true;
        QTest::newRow("as the 0.5 editor") << false;
    }
    // One jump from (2, 2) to (6, 4) gives the target cell a single message. Without smooth
    // strokes that paints nothing, so only the pressed cell changes; with them the cells of the
    // line are painted up to its end.
    void aFlickPaintsTheCellsBetweenOnlyWithSmoothStrokes() {
        QFETCH(bool, smooth);
        m_host.smooth = smooth;
        CKromeditView& view = ShowView();
        const std::vector<uint16_t> before = Tiles(*m_doc);
        // two pointer messages four cells apart
        Press(&view, At(2, 2));
        Move(&view, At(6, 4));
        Release(&view, At(6, 4));
        auto expected = MakeMap();
        PaintCell(*expected, 2, 2, 8, ID_PATTERN_CLEAN);
        if (smooth) {
            std::vector<::CellPoint> line;
            LineCells(2, 2, 6, 4, line);
            QCOMPARE(line.size(), size_t(5));
            // Starts at 1 because the line's first cell is the pressed one, painted above. The
            // cells go in line order, as each paint draws from the generator.
            for (size_t i = 1; i < line.size(); ++i)
                PaintCell(*expected, line[i].x, line[i].y, 8, ID_PATTERN_CLEAN);
        }
        QVERIFY(Tiles(*m_doc) == Tiles(*expected));
        // Guards against both sides agreeing because nothing was painted.
        QVERIFY(Tiles(*m_doc) != before);
    }

    void brushSizesAndShapesPaintTheirCellsOneByOne_data() {
        QTest::addColumn<int>("brush");
        QTest::addColumn<unsigned>("shape");
        // The rectangle row also sets brush 3, to show that the brush size does not widen the
        // shape.
        QTest::newRow("brush 2") << 2 << ID_SHAPE_POINT;
        QTest::newRow("brush 3") << 3 << ID_SHAPE_POINT;
        QTest::newRow("brush 5") << 5 << ID_SHAPE_POINT;
        QTest::newRow("rectangle") << 3 << ID_SHAPE_RECTANGLE;
        QTest::newRow("fill") << 1 << ID_SHAPE_FILL;
    }
    // Here the expected map is made before the view paints, so the generator has moved on by the
    // time its cells are painted and has to be seeded again in each branch.
    void brushSizesAndShapesPaintTheirCellsOneByOne() {
        QFETCH(int, brush);
        QFETCH(unsigned, shape);
        m_host.brush = brush;
        m_host.shape = shape;
        CKromeditView& view = ShowView();
        auto expected = MakeMap();
        const std::vector<uint16_t> fresh = Tiles(*expected);
        // the view draws from where the map's making left the generator, and so does expected
        const auto same = [] { SeedRandom(9); };
        if (shape == ID_SHAPE_RECTANGLE) {
            // a frame follows the drag; the rectangle is painted at the release
            Press(&view, At(14, 1));
            Move(&view, At(18, 2));
            Move(&view, At(19, 4));
            // The frame covers cells (14, 1) to (19, 4), both included, in map pixels: right is 20
            // * 32 = 640 and bottom 5 * 32 = 160, one past the last pixel. Until the release the
            // tiles stay as made.
            QCOMPARE(view.GetCursorRect(), Rect(14 * 32, 1 * 32, 20 * 32, 5 * 32));
            QVERIFY(Tiles(*m_doc) == fresh);
            Release(&view, At(19, 4));
            same();
            for (int y = 1; y <= 4; ++y)
                for (int x = 14; x <= 19; ++x)
                    PaintCell(*expected, x, y, 8, ID_PATTERN_CLEAN);
            QCOMPARE(view.GetCursorRect(), Rect(19 * 32, 4 * 32, 20 * 32, 5 * 32));
        } else if (shape == ID_SHAPE_FILL) {
            Press(&view, At(10, 10)); // the lake
            Move(&view, At(11, 10));
            Move(&view, At(11, 10) + QPoint(1, 1));
            Release(&view, At(11, 10));
            // Worked out before any cell is painted, because painting the lake changes the terrain
            // that the region is found by.
            const std::vector<uint8_t> region = FillRegion(*expected, 10, 10);
            same();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (region[size_t(y) * 64 + x])
                        PaintCell(*expected, x, y, 8, ID_PATTERN_CLEAN);
        } else {
            Move(&view, At(0, 0)); // the pointer may be at (4, 4) from the row before
            Move(&view, At(4, 4));
            // The brush's cells as a half-open rectangle, so the cursor frame is the same
            // rectangle times 32.
            const Rect cells = BrushCells(4, 4, brush);
            QCOMPARE(view.GetCursorRect(),
                     Rect(cells.left * 32, cells.top * 32, cells.right * 32, cells.bottom * 32));
            Click(&view, At(4, 4));
            same();
            for (int y = cells.top; y < cells.bottom; ++y)
                for (int x = cells.left; x < cells.right; ++x)
                    PaintCell(*expected, x, y, 8, ID_PATTERN_CLEAN);
        }
        QVERIFY(Tiles(*m_doc) == Tiles(*expected));
    }

    // The stroke, the unit and three oil clicks make five steps. The undos walk back through the
    // saved states and the redos forward, each state compared by its bytes.
    void eachStrokeAndPlaceIsOneStepOfTheHistory() {
        CKromeditView& view = ShowView(16);
        const std::vector<uint8_t> start = Bytes(*m_doc);
        Press(&view, At(2, 2));
        Move(&view, At(3, 2));
        Move(&view, At(3, 2) + QPoint(1, 0));
        Release(&view, At(3, 2));
        const std::vector<uint8_t> stroke = Bytes(*m_doc);
        m_host.tool = ID_UNIT_FIRST;
        Click(&view, At(18, 5));
        const std::vector<uint8_t> placed = Bytes(*m_doc);
        m_host.tool = ID_TOOL_OIL;
        Click(&view, At(10, 10));
        // Control lowers the oil that the click before raised, so the three clicks go up, down and
        // up again. They hit the same cell but remain separate steps.
        Click(&view, At(10, 10), Qt::ControlModifier);
        Click(&view, At(10, 10));
        const std::vector<uint8_t> oil = Bytes(*m_doc);
        QCOMPARE(m_doc->History()->StepCount(), size_t(5));

        for (int i = 0; i < 3; ++i)
            UndoCommand(*m_doc);
        QVERIFY(Bytes(*m_doc) == placed);
        UndoCommand(*m_doc);
        QVERIFY(Bytes(*m_doc) == stroke);
        QCOMPARE(m_doc->m_units.GetSize(), 0);
        UndoCommand(*m_doc);
        QVERIFY(Bytes(*m_doc) == start);
        // Undoing back to the state in which the flag was cleared makes the document unmodified
        // again, and redoing sets it once more.
        QVERIFY(!m_doc->IsModified());
        for (int i = 0; i < 5; ++i)
            RedoCommand(*m_doc);
        QVERIFY(Bytes(*m_doc) == oil);
        QVERIFY(m_doc->IsModified());
    }
};

// Makes a main that runs the private slots as tests, feeding each the rows of its _data slot. The
// moc file is included below because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(EditingViewTest)
#include "EditingViewTest.moc"
