// The mini-map window on a real document, owned by a main window and placed by a map window:
// its place and size, following the document, the click, the close box and its end.
#include <QApplication>
#include <QPointer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "minimap/MiniMapFrame.h"
#include "minimap/MiniMapPicture.h"
#include "minimap/MiniMapScaling.h"
#include "support/GameData.h"

namespace {

int g_beeps = 0;
void CountBeep() {
    ++g_beeps;
}

// What the map window does with its mini-map, as the shell's child frame does it.
class MapWindow : public QWidget, public IMiniMapParentFrame {
public:
    explicit MapWindow(QWidget* parent) : QWidget(parent) {}
    void OnMiniMap() override {
        m_bMiniMap = m_bMiniMap ? 0 : 1;
        if (m_pMiniFrame)
            m_pMiniFrame->setVisible(m_bMiniMap != 0);
    }
    unsigned m_bMiniMap = 0;
    QPointer<CKromeditMiniFrameWnd> m_pMiniFrame;
};

// The strokes' random draws, the same run for a seed: numbers, and tiles of one terrain.
class RandomDraws {
public:
    explicit RandomDraws(unsigned seed) : m_seed(seed) {}
    unsigned Next(unsigned n) {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 16) % n;
    }
    uint16_t Tile(CKromeditDoc& doc) {
        static constexpr uint8_t kTerrains[] = {kLightWater, kDarkWater, kLightGrass, kDarkGrass,
                                                kLightDirt,  kTree,      kRock};
        uint8_t pattern[8];
        std::fill(std::begin(pattern), std::end(pattern), kTerrains[Next(sizeof kTerrains)]);
        return doc.FindTile(pattern, 32904);
    }

private:
    unsigned m_seed;
};

struct Editor {
    QWidget mainWindow;
    MapWindow* mapWindow = new MapWindow(&mainWindow);
    CKromeditDoc doc;

    explicit Editor(int size, int height = 0) {
        mainWindow.setGeometry(100, 80, 900, 700);
        mapWindow->setGeometry(30, 40, 500, 400);
        mapWindow->setWindowTitle(QStringLiteral("kromed1"));
        mainWindow.show();
        doc.NewMap(size, height ? height : size);
        mapWindow->m_pMiniFrame =
            CKromeditMiniFrameWnd::CreateMiniMap(doc, *mapWindow, *mapWindow, mainWindow);
    }
    CKromeditMiniFrameWnd* Mini() const { return mapWindow->m_pMiniFrame; }
};

// The colour the mini-map should show for a cell, from the document's tables.
QRgb CellColour(const CKromeditDoc& doc, int x, int y) {
    const uint16_t code = doc.m_pTiles[size_t(y * doc.m_nWidth + x)];
    const unsigned megatile = doc.m_pTileGroups[code >> 4].megatiles[code & 15] & 0x7FF;
    const unsigned reference =
        (doc.m_pMegatiles[megatile * 32] | doc.m_pMegatiles[megatile * 32 + 1] << 8) & 0xFFFC;
    const ColorQuad& c = doc.m_colorTable[doc.m_pMinitiles[reference * 16]];
    return qRgb(c.red, c.green, c.blue);
}

QImage Shown(CKromeditMiniFrameWnd& mini) {
    return mini.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void VerifyShowsEveryCell(const CKromeditDoc& doc, CKromeditMiniFrameWnd& mini) {
    const QImage shown = Shown(mini);
    QCOMPARE(shown.size(), QSize(doc.m_nWidth, doc.m_nHeight));
    for (int y = 0; y < doc.m_nHeight; ++y)
        for (int x = 0; x < doc.m_nWidth; ++x)
            if (shown.pixel(x, y) != CellColour(doc, x, y))
                QFAIL(qPrintable(QString("cell %1, %2 shows the wrong colour").arg(x).arg(y)));
}

} // namespace

class MiniMapWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        LoadDemoGameData();
        CKromeditMiniView::s_pBeep = &CountBeep;
    }

    void MadeHiddenBelowTheMapWindowsTopAtTheMapsSize_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("Extra Small") << 32;
        QTest::newRow("Large") << 128;
    }
    void MadeHiddenBelowTheMapWindowsTopAtTheMapsSize() {
        QFETCH(int, size);
        Editor editor(size);
        CKromeditMiniFrameWnd* mini = editor.Mini();
        QVERIFY(mini);
        QVERIFY(!mini->isVisible());
        QCOMPARE(mini->windowTitle(), QString("MiniMap"));
        QCOMPARE(mini->windowType(), Qt::Tool);
        QVERIFY(mini->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(mini->parentWidget(), &editor.mainWindow);
        QCOMPARE(mini->pos(), editor.mapWindow->mapToGlobal(QPoint(0, 0)) + QPoint(0, 20));
        // Not resizable, its client area the map's size.
        QCOMPARE(mini->minimumSize(), QSize(size, size));
        QCOMPARE(mini->maximumSize(), QSize(size, size));
        QCOMPARE(mini->View()->geometry(), QRect(0, 0, size, size));
        VerifyShowsEveryCell(editor.doc, *mini);

        // A document has one mini-map.
        QVERIFY(!CKromeditMiniFrameWnd::CreateMiniMap(editor.doc, *editor.mapWindow,
                                                      *editor.mapWindow, editor.mainWindow));
    }

    void FollowsAPaintButNotAUnit() {
        Editor editor(32);
        CKromeditDoc& doc = editor.doc;
        editor.mapWindow->OnMiniMap();
        const QImage before = Shown(*editor.Mini());

        uint8_t water[8];
        std::fill(std::begin(water), std::end(water), kLightWater);
        doc.SetTile(10, 12, doc.FindTile(water, 32902));
        const QImage painted = Shown(*editor.Mini());
        QVERIFY(painted.pixel(10, 12) != before.pixel(10, 12));
        VerifyShowsEveryCell(doc, *editor.Mini());

        // A unit placed and notified as the map view does it leaves the picture as it was.
        int x = 0;
        while (!doc.CanPlaceUnit(x, 2, 0))
            ++x;
        QVERIFY(x < 32);
        doc.AddUnit(x, 2, 0, 1);
        const Rect hint(x, 2, x + 2, 4);
        doc.UpdateAllViews(nullptr, 0, &hint);
        QCOMPARE(Shown(*editor.Mini()), painted);
        doc.RemoveUnit(0);
        doc.UpdateAllViews(nullptr);
        QCOMPARE(Shown(*editor.Mini()), painted);
    }

    // Shown, each paint's hint updates its cells; hidden, the picture waits and is made once when
    // shown. Either way it ends as a picture made whole from the map.
    void FollowsRandomStrokesShownAndHidden() {
        Editor editor(64);
        CKromeditDoc& doc = editor.doc;
        RandomDraws draws(5);
        const auto strokes = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const uint16_t tile = draws.Tile(doc);
                const int x = int(draws.Next(64)), y = int(draws.Next(64));
                for (int step = 0; step < 6; ++step)
                    doc.SetTile(std::min(63, x + step), y, tile);
            }
        };
        const auto expectWhole = [&](const char* when) {
            CMiniMapPicture whole;
            whole.Update(doc);
            const CMiniMapPicture& kept = editor.Mini()->View()->Picture();
            QVERIFY2(std::equal(whole.Bits(), whole.Bits() + whole.Stride() * 64, kept.Bits()),
                     when);
        };
        editor.mapWindow->OnMiniMap();
        strokes(60);
        expectWhole("shown");
        VerifyShowsEveryCell(doc, *editor.Mini());
        editor.mapWindow->OnMiniMap();
        QVERIFY(!editor.Mini()->isVisible());
        strokes(60);
        editor.mapWindow->OnMiniMap();
        expectWhole("shown again after strokes while hidden");
        VerifyShowsEveryCell(doc, *editor.Mini());
    }

    // Every cycled colour, the last of the range included, turns in the picture at each step.
    void ShowsTheCycledColoursWhenPresentedAgain() {
        Editor editor(32);
        CKromeditDoc& doc = editor.doc;
        // The demo terrain shows no cycling colour in the mini-map: the cells of row 0 get tiles
        // of their own whose top-left pixel is one cycled colour each.
        std::vector<unsigned> references;
        for (unsigned g = 1; g < doc.m_nTileGroups && references.size() < kCycledColorCount; ++g) {
            const unsigned megatile = doc.m_pTileGroups[g].megatiles[0] & 0x7FF;
            if (megatile == 0)
                continue;
            const unsigned reference =
                (doc.m_pMegatiles[megatile * 32] | doc.m_pMegatiles[megatile * 32 + 1] << 8) &
                0xFFFC;
            if (std::find(references.begin(), references.end(), reference) != references.end())
                continue;
            doc.m_pTiles[references.size()] = uint16_t(g << 4);
            doc.m_pMinitiles[reference * 16] = uint8_t(kCycledColorFirst + references.size());
            references.push_back(reference);
        }
        QCOMPARE(references.size(), size_t(kCycledColorCount));
        doc.UpdateAllViews(nullptr);
        VerifyShowsEveryCell(doc, *editor.Mini());

        for (int step = 0; step < 3; ++step) {
            const QImage before = Shown(*editor.Mini());
            CycleColors(doc.m_palette, doc.m_colorTable);
            editor.Mini()->View()->update();
            const QImage after = Shown(*editor.Mini());
            VerifyShowsEveryCell(doc, *editor.Mini());
            int turned = 0;
            for (int x = 0; x < int(kCycledColorCount); ++x)
                turned += after.pixel(x, 0) != before.pixel(x, 0);
            QVERIFY(turned > 0);
        }
    }

    void AClickBeepsAndChangesNothing() {
        Editor editor(64);
        editor.mapWindow->OnMiniMap();
        CKromeditMiniFrameWnd& mini = *editor.Mini();
        QVERIFY(QTest::qWaitForWindowExposed(&mini));
        const QImage before = Shown(mini);
        const QPoint place = mini.pos();
        g_beeps = 0;
        QTest::mouseClick(mini.View(), Qt::LeftButton, {}, QPoint(20, 30));
        QCOMPARE(g_beeps, 1);
        QCOMPARE(Shown(mini), before);
        QCOMPARE(mini.pos(), place);
        QVERIFY(mini.isVisible());
        QVERIFY(!editor.doc.IsModified());
    }

    void CloseBoxHidesItAndItKeepsItsPlace() {
        Editor editor(32);
        MapWindow& map = *editor.mapWindow;
        map.OnMiniMap();
        QVERIFY(editor.Mini()->isVisible());
        editor.Mini()->move(400, 300);
        editor.Mini()->close();
        QCOMPARE(map.m_bMiniMap, 0u);
        QVERIFY(editor.Mini()); // hidden, not destroyed
        QVERIFY(!editor.Mini()->isVisible());

        map.OnMiniMap();
        QVERIFY(editor.Mini()->isVisible());
        QCOMPARE(editor.Mini()->pos(), QPoint(400, 300));
        // Still following the document after its time hidden.
        VerifyShowsEveryCell(editor.doc, *editor.Mini());
    }

    void LetsTheApplicationQuit() {
        Editor editor(32);
        editor.mapWindow->OnMiniMap();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(editor.mapWindow->m_bMiniMap, 0u);
    }

    void ClosesWithItsMapWindow() {
        Editor editor(32);
        editor.mapWindow->OnMiniMap();
        QPointer<CKromeditMiniFrameWnd> mini = editor.Mini();
        QCOMPARE(editor.doc.GetViews().size(), size_t(1));
        delete editor.mapWindow;
        QVERIFY(mini.isNull());
        QVERIFY(editor.doc.GetViews().empty());
        // The document goes on without it.
        editor.doc.UpdateAllViews(nullptr);
    }

    void EscapeClosesItAsTheCloseBoxDoes() {
        Editor editor(32);
        MapWindow& map = *editor.mapWindow;
        map.OnMiniMap();
        CKromeditMiniFrameWnd& mini = *editor.Mini();
        QTest::keyClick(&mini, Qt::Key_A);
        QTest::keyClick(&mini, Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(mini.isVisible());
        QTest::keyClick(&mini, Qt::Key_Escape);
        QVERIFY(!mini.isVisible());
        QCOMPARE(map.m_bMiniMap, 0u);
        map.OnMiniMap();
        QVERIFY(mini.isVisible());
    }

    void ItsPictureNamesItsMap() {
        Editor editor(32);
        QCOMPARE(editor.Mini()->View()->toolTip(), QString("kromed1"));
        // Save As gives the map window another title.
        editor.mapWindow->setWindowTitle(QStringLiteral("island.vv4"));
        QCOMPARE(editor.Mini()->View()->toolTip(), QString("island.vv4"));
        QCOMPARE(editor.Mini()->windowTitle(), QString("MiniMap"));
    }

    // Up to 256 cells a side one pixel a cell; above, the map scaled to fit 256 pixels.
    // A large map's scaled picture is kept between paints and averaged again where cells
    // changed: after random strokes and paints of parts of it, and after the colours turned,
    // it shows what averaging the whole picture anew shows.
    void AScaledPictureFollowsRandomStrokes() {
        Editor editor(700, 300);
        CKromeditDoc& doc = editor.doc;
        editor.mapWindow->OnMiniMap();
        const auto whole = [&doc]() {
            CMiniMapPicture picture;
            picture.Update(doc);
            uint32_t colours[256];
            for (int i = 0; i < 256; ++i)
                colours[i] = qRgb(doc.m_colorTable[i].red, doc.m_colorTable[i].green,
                                  doc.m_colorTable[i].blue);
            const MiniMapShownSize shown = ShownMiniMapSize(doc.m_nWidth, doc.m_nHeight);
            QImage image(shown.width, shown.height, QImage::Format_RGB32);
            BlockAverage(picture.Bits(), picture.Stride(), picture.Width(), picture.Height(),
                         colours, shown, reinterpret_cast<uint32_t*>(image.bits()),
                         size_t(image.bytesPerLine()) / 4);
            return image;
        };
        RandomDraws draws(9);
        QCOMPARE(Shown(*editor.Mini()), whole());
        for (int round = 0; round < 6; ++round) {
            for (int stroke = 0; stroke < 12; ++stroke) {
                const uint16_t tile = draws.Tile(doc);
                // Edges and corners of the map and of its blocks among them.
                const int x = stroke % 4 == 0 ? int(draws.Next(2)) * 699 : int(draws.Next(700));
                const int y = stroke % 4 == 1 ? int(draws.Next(2)) * 299 : int(draws.Next(300));
                doc.SetTile(x, y, tile);
                if (stroke % 3 == 0)
                    QCoreApplication::processEvents();
            }
            if (round == 3) {
                // A cycled colour under the cells of the first block: it turns with the colours.
                const uint16_t code = doc.m_pTiles[0];
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                        doc.m_pTiles[size_t(y * 700 + x)] = code;
                const unsigned megatile = doc.m_pTileGroups[code >> 4].megatiles[code & 15] & 0x7FF;
                const unsigned reference =
                    (doc.m_pMegatiles[megatile * 32] | doc.m_pMegatiles[megatile * 32 + 1] << 8) &
                    0xFFFC;
                doc.m_pMinitiles[reference * 16] = uint8_t(kCycledColorFirst);
                doc.UpdateAllViews(nullptr);
                const QImage before = Shown(*editor.Mini());
                QCOMPARE(before, whole());
                // Some steps leave the entry as it was; within a turn one changes it.
                for (unsigned step = 0; step < kCycledColorCount && whole() == before; ++step)
                    CycleColors(doc.m_palette, doc.m_colorTable);
                editor.Mini()->View()->update();
                QVERIFY(whole() != before);
            }
            QCoreApplication::processEvents();
            QCOMPARE(Shown(*editor.Mini()), whole());
        }
    }

    void LargeMapsAreScaledDownToFit_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("256, one pixel a cell") << 256 << 256 << QSize(256, 256);
        QTest::newRow("512, halved") << 512 << 512 << QSize(256, 256);
        QTest::newRow("1024 x 300, its shape kept") << 1024 << 300 << QSize(256, 75);
    }
    void LargeMapsAreScaledDownToFit() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, shown);
        Editor editor(width, height);
        CKromeditDoc& doc = editor.doc;
        // A checkerboard of two terrains with a stripe of a third: every 2 x 2 block mixes
        // colours, so a picture of every other cell differs from the average.
        uint8_t water[8], rock[8], tree[8];
        std::fill(std::begin(water), std::end(water), kLightWater);
        std::fill(std::begin(rock), std::end(rock), kRock);
        std::fill(std::begin(tree), std::end(tree), kTree);
        const uint16_t codes[] = {doc.FindTile(water, 32902), doc.FindTile(rock, 32902),
                                  doc.FindTile(tree, 32902)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                doc.m_pTiles[size_t(y * width + x)] = codes[x % 7 == 0 ? 2 : (x + y) % 2];
        doc.UpdateAllViews(nullptr);

        CKromeditMiniFrameWnd& mini = *editor.Mini();
        QCOMPARE(mini.minimumSize(), shown);
        QCOMPARE(mini.maximumSize(), shown);
        if (shown == QSize(width, height)) {
            VerifyShowsEveryCell(doc, mini);
            return;
        }
        const QImage picture = Shown(mini);
        QCOMPARE(picture.size(), shown);
        if (width != 2 * shown.width() || height != 2 * shown.height())
            return;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                int sum[3] = {};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const QRgb c = CellColour(doc, 2 * x + dx, 2 * y + dy);
                        sum[0] += qRed(c);
                        sum[1] += qGreen(c);
                        sum[2] += qBlue(c);
                    }
                const QRgb expected = qRgb((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4);
                if (picture.pixel(x, y) != expected)
                    QFAIL(qPrintable(
                        QString("pixel %1, %2 is not its block's average").arg(x).arg(y)));
            }
    }

    void OutlivedByNothingWhenTheDocumentGoesFirst() {
        QWidget mainWindow;
        auto* map = new MapWindow(&mainWindow);
        auto doc = std::make_unique<CKromeditDoc>();
        doc->NewMap(32, 32);
        map->m_pMiniFrame = CKromeditMiniFrameWnd::CreateMiniMap(*doc, *map, *map, mainWindow);
        map->OnMiniMap();
        doc.reset();
        // Painting a mini-map whose document is gone shows black, and it still goes cleanly.
        const QImage shown = Shown(*map->m_pMiniFrame);
        QCOMPARE(shown.pixel(5, 5), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(MiniMapWindowTest)
#include "MiniMapWindowTest.moc"
