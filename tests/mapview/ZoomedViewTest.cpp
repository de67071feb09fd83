// The map view zoomed out, driven through real events and commands on the offscreen platform:
// its pixels against a block average of the renderer's picture, tools and the cursor frame at
// the zoom, scrolling limits, colour cycling, and each pane keeping its own zoom.
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/Palette.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"
#include "platform/Splitter.h"
#include "support/GameData.h"
#include "view/KromeditView.h"
#include "view/MapRenderer.h"
#include "view/PassabilityOverlay.h"
#include "view/ToolRules.h"

namespace {

struct Host : IEditingStateHost, IStatusPaneHost {
    unsigned tool = ID_TOOL_GRAB;
    bool oilView = false;
    bool passability = false;
    std::vector<std::string> status;
    unsigned GetCurTool() const override { return tool; }
    unsigned GetShade() const override { return ID_SHADE_LIGHT; }
    unsigned GetPattern() const override { return ID_PATTERN_CLEAN; }
    unsigned GetOwner() const override { return ID_OWNER_FIRST; }
    bool GetOilView() const override { return oilView; }
    bool GetPassabilityView() const override { return passability; }
    void SetStatusPaneText(int pane, const std::string& text) override {
        if (pane == 1)
            status.push_back(text);
    }
};

QWindow* WindowOf(QWidget* w) {
    return w->window()->windowHandle();
}
QPoint InWindow(QWidget* w, QPoint p) {
    return w->mapTo(w->window(), p);
}

// The whole map as the renderer draws it, at 32 pixels a cell.
std::vector<uint8_t> WholeMap(const CKromeditDoc& doc, bool oil, bool passability) {
    const int w = doc.m_nWidth * kCellPixels, h = doc.m_nHeight * kCellPixels;
    std::vector<uint8_t> bits(size_t(w) * size_t(h));
    const Surface surface{uint16_t(w), uint16_t(h), bits.data()};
    const CMapRenderer renderer;
    renderer.Render(doc, surface, 0, 0, Rect(0, 0, w, h), oil);
    if (passability)
        DrawPassability(doc, surface, 0, 0, Rect(0, 0, w, h));
    return bits;
}

// The rounded mean colour of the k x k block at map pixel (x, y).
QRgb BlockAverage(const CKromeditDoc& doc, const std::vector<uint8_t>& bits, int x, int y, int k) {
    const int w = doc.m_nWidth * kCellPixels;
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < k; ++dy)
        for (int dx = 0; dx < k; ++dx) {
            const ColorQuad& c =
                doc.m_colorTable[bits[size_t(y + dy) * size_t(w) + size_t(x + dx)]];
            sum[0] += c.red;
            sum[1] += c.green;
            sum[2] += c.blue;
        }
    const int n = k * k;
    return qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
}

} // namespace

class ZoomedViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CKromeditDoc> m_doc;
    Host m_host;
    std::unique_ptr<CKromeditView> m_view;

    // A 64-cell map with a lake, oil in it, units and a selected building.
    void MakeDocument(int size = 64) {
        m_view.reset();
        m_doc = std::make_unique<CKromeditDoc>();
        QVERIFY(m_doc->NewMap(size, size));
        for (int y = 8; y < 20; ++y)
            for (int x = 8; x < 20; ++x)
                PaintCell(*m_doc, x, y, 2, ID_PATTERN_CLEAN);
        for (int i = 0; i < 3; ++i)
            m_doc->IncreaseOil(12, 12);
        m_doc->AddUnit(3, 3, 74, 0);
        m_doc->AddUnit(24, 10, 0, 1);
        m_doc->AddUnit(14, 14, 30, 2);
        m_doc->m_units.SetSelected(*m_doc->m_units[0], true);
    }

    CKromeditView& ShowView(int cx = 320, int cy = 240) {
        m_view = std::make_unique<CKromeditView>(*m_doc, m_host, &m_host);
        const int extent = m_view->width() - m_view->ClientRect().width();
        m_view->resize(cx + extent, cy + extent);
        m_view->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_view.get())); }();
        QCoreApplication::processEvents();
        return *m_view;
    }

    QImage WindowPixels() {
        QCoreApplication::processEvents();
        return m_view->screen()->grabWindow(m_view->winId()).toImage();
    }

    // Zooms out by the View menu's command, as many steps as it takes to reach k.
    void ZoomTo(CKromeditView& view, int k) {
        view.OnCommand(ID_VIEW_ZOOM_ACTUAL);
        while (view.GetZoom() < k)
            QVERIFY(view.OnCommand(ID_VIEW_ZOOM_OUT));
        QCOMPARE(view.GetZoom(), k);
    }

    // Every window pixel over the map against the block average of the renderer's picture.
    int Mismatches(CKromeditView& view, int k) {
        const std::vector<uint8_t> whole = WholeMap(*m_doc, m_host.oilView, m_host.passability);
        const QImage shown = WindowPixels();
        const QPoint scroll = view.GetScrollPosition();
        const QRect client = view.ClientRect();
        const int mapPixels = m_doc->m_nWidth * kCellPixels / k;
        int off = 0;
        for (int y = 0; y < client.height() && scroll.y() + y < mapPixels; ++y)
            for (int x = 0; x < client.width() && scroll.x() + x < mapPixels; ++x)
                off += shown.pixel(x, y) !=
                       BlockAverage(*m_doc, whole, (scroll.x() + x) * k, (scroll.y() + y) * k, k);
        return off;
    }

private slots:
    void initTestCase() { LoadDemoGameData(); }
    void init() {
        m_host = Host();
        MakeDocument();
    }
    void cleanup() {
        m_view.reset();
        m_doc.reset();
    }

    void zoomedPixelsAreTheBlockAverageOfTheRender_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("oil");
        QTest::addColumn<bool>("passability");
        QTest::newRow("50 %") << 2 << false << false;
        QTest::newRow("25 % with oil") << 4 << true << false;
        QTest::newRow("25 % with passability") << 4 << false << true;
        QTest::newRow("12.5 %") << 8 << true << true;
    }
    void zoomedPixelsAreTheBlockAverageOfTheRender() {
        QFETCH(int, zoom);
        QFETCH(bool, oil);
        QFETCH(bool, passability);
        m_host.oilView = oil;
        m_host.passability = passability;
        CKromeditView& view = ShowView();
        ZoomTo(view, zoom);
        QCOMPARE(Mismatches(view, zoom), 0);
        // Scrolled by lines and by odd amounts: the surface moves, the picture stays true.
        view.OnScrollBy(
            QPoint(3 * view.GetLineSize().width() + 3, 2 * view.GetLineSize().height()));
        QCOMPARE(Mismatches(view, zoom), 0);
        view.OnScrollBy(QPoint(-view.GetLineSize().width(), 5));
        QCOMPARE(Mismatches(view, zoom), 0);
        // An edit redraws its cells into the zoomed picture.
        m_doc->AddUnit(30, 6, 2, 3);
        QCOMPARE(Mismatches(view, zoom), 0);
    }

    void colourCyclingShowsZoomed() {
        CKromeditView& view = ShowView();
        ZoomTo(view, 4);
        for (unsigned i = kCycledColorFirst; i < kCycledColorFirst + kCycledColorCount; ++i)
            m_doc->m_colorTable[i] = ColorQuad{uint8_t(i), 255, 0, 0};
        CKromeditView::PresentAllViews(*m_doc);
        QCOMPARE(Mismatches(view, 4), 0);
    }

    void paintingAtAQuarterHitsTheCellUnderThePointer() {
        m_host.tool = ID_TOOL_DIRT;
        CKromeditView& view = ShowView();
        ZoomTo(view, 4);
        view.OnScrollBy(QPoint(20, 12) - view.GetScrollPosition());
        QCOMPARE(view.GetScrollPosition(), QPoint(20, 12));
        const std::vector<uint16_t> before(m_doc->m_pTiles.get(),
                                           m_doc->m_pTiles.get() + m_doc->CellCount());
        // Client (101, 61) + scroll (20, 12) is window pixel (121, 73) at 8 pixels a cell:
        // cell 15, 9.
        QTest::mousePress(WindowOf(&view), Qt::LeftButton, {}, InWindow(&view, QPoint(101, 61)));
        QTest::mouseRelease(WindowOf(&view), Qt::LeftButton, {}, InWindow(&view, QPoint(101, 61)));
        QVERIFY(m_doc->m_pTiles[9 * 64 + 15] != before[9 * 64 + 15]);
        QCOMPARE(m_host.status.back(), std::string("15, 9"));
        // The cursor frame is the cell at the same scale: 8 x 8 window pixels from (100, 60).
        QCOMPARE(view.GetCursorRect(), Rect(15 * 32, 9 * 32, 16 * 32, 10 * 32));
        const QImage shown = WindowPixels();
        const QRgb white = shown.pixel(100, 60);
        QCOMPARE(shown.pixel(107, 67), white);
        QCOMPARE(shown.pixel(100, 67), white);
        QVERIFY(shown.pixel(103, 63) != white || shown.pixel(104, 64) != white);
        QCOMPARE(Mismatches(view, 4) <= 8 * 4, true); // only the frame differs from the map
    }

    void grabAtAnEighthSelectsTheUnitUnderThePointer() {
        CKromeditView& view = ShowView();
        ZoomTo(view, 8);
        // Unit 1 (a Grunt at 24, 10) is under client (24 * 4 + 2, 10 * 4 + 2).
        QTest::mouseClick(WindowOf(&view), Qt::LeftButton, {}, InWindow(&view, QPoint(98, 42)));
        QVERIFY(m_doc->m_units[1]->IsSelected());
    }

    void scrollingStopsAtTheZoomedMapsEdge() {
        CKromeditView& view = ShowView(320, 240);
        ZoomTo(view, 2);
        // 64 cells at 16 pixels: 1024 pixels, of which 320 x 240 are shown.
        QCOMPARE(view.GetScrollLimit(), QPoint(1024 - 320, 1024 - 240));
        QCOMPARE(view.GetLineSize(), QSize(16, 16));
        view.OnScrollBy(QPoint(5000, 5000));
        QCOMPARE(view.GetScrollPosition(), QPoint(704, 784));
        QCOMPARE(Mismatches(view, 2), 0);
        // At 12.5 % the map is 256 pixels square: narrower than the client, which shows the
        // beyond colour right of it, and 16 pixels taller.
        ZoomTo(view, 8);
        QCOMPARE(view.GetScrollLimit(), QPoint(0, 16));
        QCOMPARE(view.GetScrollPosition().x(), 0);
        const QImage shown = WindowPixels();
        QCOMPARE(shown.pixel(300, 100), CKromeditView::kBeyondMapColour);
        QVERIFY(shown.pixel(255, 100) != CKromeditView::kBeyondMapColour);
        QCOMPARE(Mismatches(view, 8), 0);
    }

    void zoomKeepsTheCentreAndActualSizeComesBack() {
        CKromeditView& view = ShowView(320, 240);
        view.OnScrollBy(QPoint(640, 480));
        // Map pixel (800, 600) at the client's centre stays there.
        QVERIFY(view.OnCommand(ID_VIEW_ZOOM_OUT));
        QCOMPARE(view.GetScrollPosition(), QPoint(400 - 160, 300 - 120));
        QVERIFY(view.OnCommand(ID_VIEW_ZOOM_ACTUAL));
        QCOMPARE(view.GetZoom(), 1);
        QCOMPARE(view.GetScrollPosition(), QPoint(640, 480));
        QCOMPARE(Mismatches(view, 1), 0);
    }

    void zoomCommandsAreEnabledWhereTheyChangeSomething() {
        CKromeditView& view = ShowView();
        const auto enabled = [&](unsigned id) {
            CCmdUI ui(id);
            view.OnUpdateCommand(id, ui);
            return ui.m_bEnabled;
        };
        QVERIFY(!enabled(ID_VIEW_ZOOM_IN) && enabled(ID_VIEW_ZOOM_OUT) &&
                !enabled(ID_VIEW_ZOOM_ACTUAL));
        ZoomTo(view, 8);
        QVERIFY(enabled(ID_VIEW_ZOOM_IN) && !enabled(ID_VIEW_ZOOM_OUT) &&
                enabled(ID_VIEW_ZOOM_ACTUAL));
    }

    void eachPaneKeepsItsOwnZoom() {
        std::unique_ptr<CSplitter> splitter(
            CKromeditView::CreateSplitter(nullptr, *m_doc, m_host, &m_host));
        splitter->resize(640, 480);
        splitter->show();
        QVERIFY(QTest::qWaitForWindowExposed(splitter.get()));
        splitter->SplitColumn(320);
        QCoreApplication::processEvents();
        auto* left = static_cast<CKromeditView*>(splitter->GetPane(0, 0));
        auto* right = static_cast<CKromeditView*>(splitter->GetPane(0, 1));
        QVERIFY(left && right);
        left->OnCommand(ID_VIEW_ZOOM_OUT);
        QCOMPARE(left->GetZoom(), 2);
        QCOMPARE(right->GetZoom(), 1);
        // A change shows in both, each at its own scale.
        m_doc->AddUnit(2, 20, 0, 4);
        QCoreApplication::processEvents();
        QCOMPARE(left->GetZoom(), 2);
    }
};

QTEST_MAIN(ZoomedViewTest)
#include "ZoomedViewTest.moc"
