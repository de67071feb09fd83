// The 8-bit surface on its own: its fast conversion, zoomed picture, scrolling and search for
// entries, each against a plain model of the same pixels on random surfaces and palettes.
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <bitset>
#include <random>
#include <vector>

#include "platform/OffscreenSurface.h"

namespace {

QRgb Plain(const std::vector<QRgb>& colours, uint8_t index) {
    return colours[index];
}

std::vector<QRgb> RandomColours(std::mt19937& random) {
    std::vector<QRgb> colours(256);
    for (QRgb& c : colours)
        c = 0xFF000000u | (random() & 0xFFFFFF);
    return colours;
}

// Pixels from a few entries in patches, as terrain has them, with odd pixels of any entry.
void Fill(COffscreenSurface& surface, std::mt19937& random) {
    uint8_t* bits = surface.Bits();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            bits[size_t(y) * size_t(surface.Width()) + size_t(x)] =
                random() % 8 == 0 ? uint8_t(random())
                                  : uint8_t(36 + (x / 11 + y / 7) % 4 * 7 + random() % 3);
}

// The picture of a zoomed surface as its definition says: each pixel the rounded mean colour
// of a k x k block.
QRgb Mean(const COffscreenSurface& surface, const std::vector<QRgb>& colours, int bx, int by,
          int k) {
    int sum[3] = {0, 0, 0};
    for (int y = by * k; y < by * k + k; ++y)
        for (int x = bx * k; x < bx * k + k; ++x) {
            const QRgb c = colours[surface.Bits()[size_t(y) * size_t(surface.Width()) + size_t(x)]];
            sum[0] += qRed(c);
            sum[1] += qGreen(c);
            sum[2] += qBlue(c);
        }
    const int n = k * k;
    return qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
}

// The whole surface presented onto an image of its (zoomed) size.
QImage Presented(COffscreenSurface& surface, QImage::Format format = QImage::Format_RGB32) {
    const int k = surface.Zoom();
    QImage image(surface.Width() / k, surface.Height() / k, format);
    image.fill(0xFF123456);
    QPainter painter(&image);
    surface.Present(painter, image.rect(), QPoint(0, 0));
    return image;
}

// How many presented pixels differ from the plain picture.
int Mismatches(COffscreenSurface& surface, const std::vector<QRgb>& colours) {
    const QImage image = Presented(surface);
    const int k = surface.Zoom();
    int off = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want =
                k == 1 ? colours[surface.Bits()[size_t(y) * size_t(surface.Width()) + size_t(x)]]
                       : Mean(surface, colours, x, y, k);
            off += image.pixel(x, y) != want;
        }
    return off;
}

} // namespace

class OffscreenSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void conversionMatchesAPlainLookup_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("one pixel") << 1 << 1;
        QTest::newRow("narrower than a step") << 7 << 5;
        QTest::newRow("odd") << 33 << 17;
        QTest::newRow("wide") << 1001 << 9;
    }
    void conversionMatchesAPlainLookup() {
        QFETCH(int, width);
        QFETCH(int, height);
        std::mt19937 random(unsigned(width * 131 + height));
        COffscreenSurface surface;
        surface.Create(width, height);
        Fill(surface, random);
        std::vector<QRgb> colours = RandomColours(random);
        surface.SetColors(0, 256, colours.data());
        // A second surface of other colours, converted now and then: each conversion uses the
        // colours of its own surface.
        COffscreenSurface other;
        other.Create(16, 4);
        Fill(other, random);
        const std::vector<QRgb> otherColours = RandomColours(random);
        other.SetColors(0, 256, otherColours.data());

        for (int round = 0; round < 40; ++round) {
            // Some entries changed between rounds: one, a run as cycling turns them, many.
            const int changes = round % 4 == 0 ? 1 : round % 4 == 1 ? 18 : round % 4 == 2 ? 0 : 90;
            // From an entry the surface shows, so that changes are seen.
            const int first =
                surface.Bits()[random() % (unsigned(width) * unsigned(height))] - int(random() % 3);
            for (int i = 0; i < changes; ++i)
                colours[size_t((first + 256 + i * (changes == 90 ? 7 : 1)) % 256)] =
                    0xFF000000u | (random() & 0xFFFFFF);
            surface.SetColors(0, 256, colours.data());

            const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height));
            const QRect r(x, y, 1 + int(random() % unsigned(width - x)),
                          1 + int(random() % unsigned(height - y)));
            // A target row longer than the rectangle, with guards on both sides.
            const size_t stride = size_t(r.width()) + 5;
            std::vector<QRgb> to(stride * size_t(r.height()) + 2, 0xDEADBEEF);
            surface.ConvertTo(r, to.data() + 1, stride);
            QCOMPARE(to.front(), QRgb(0xDEADBEEF));
            QCOMPARE(to.back(), QRgb(0xDEADBEEF));
            for (int dy = 0; dy < r.height(); ++dy) {
                for (int dx = 0; dx < int(stride); ++dx) {
                    const QRgb got = to[1 + size_t(dy) * stride + size_t(dx)];
                    if (dx >= r.width()) {
                        QCOMPARE(got, QRgb(0xDEADBEEF));
                        continue;
                    }
                    const uint8_t v =
                        surface.Bits()[size_t(r.y() + dy) * size_t(width) + size_t(r.x() + dx)];
                    QCOMPARE(got, Plain(colours, v));
                }
            }
            if (round % 8 != 7)
                continue;
            std::vector<QRgb> small(16 * 4);
            other.ConvertTo(QRect(0, 0, 16, 4), small.data(), 16);
            for (size_t i = 0; i < small.size(); ++i)
                QCOMPARE(small[i], Plain(otherColours, other.Bits()[i]));
        }
    }

    void presentsThroughBothPaths() {
        std::mt19937 random(7);
        COffscreenSurface surface;
        surface.Create(45, 30);
        Fill(surface, random);
        const std::vector<QRgb> colours = RandomColours(random);
        surface.SetColors(0, 256, colours.data());
        const auto want = [&](int x, int y) -> QRgb {
            // Target (3, 2) onwards shows the surface from (5, 4), as far as the surface goes.
            const int sx = x - 3 + 5, sy = y - 2 + 4;
            if (x < 3 || y < 2 || sx >= 45 || sy >= 30)
                return 0xFF000000;
            return colours[surface.Bits()[size_t(sy) * 45 + size_t(sx)]];
        };
        // Straight into the 32-bit pixels, cut by the target's edge.
        QImage direct(40, 20, QImage::Format_ARGB32_Premultiplied);
        direct.fill(0xFF000000);
        {
            QPainter painter(&direct);
            surface.Present(painter, QRect(3, 2, 50, 50), QPoint(5, 4));
        }
        // Two device pixels a pixel: through the painter, each pixel a 2 x 2 block.
        QImage scaled(80, 40, QImage::Format_RGB32);
        scaled.setDevicePixelRatio(2);
        scaled.fill(0xFF000000);
        {
            QPainter painter(&scaled);
            surface.Present(painter, QRect(3, 2, 50, 50), QPoint(5, 4));
        }
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                QCOMPARE(direct.pixel(x, y), want(x, y));
                for (QPoint d : {QPoint(0, 0), QPoint(1, 1)})
                    QCOMPARE(scaled.pixel(2 * x + d.x(), 2 * y + d.y()), want(x, y));
            }
    }

    // Lines, pages, odd amounts and moves past the size, many the same way: what stays covered
    // is what a plain move gives.
    void scrollingMovesWhatStays_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100 %") << 1;
        QTest::newRow("50 %") << 2;
        QTest::newRow("12.5 %") << 8;
    }
    void scrollingMovesWhatStays() {
        QFETCH(int, zoom);
        std::mt19937 random{unsigned(zoom)};
        const int width = 64 * 5, height = 64 * 3;
        COffscreenSurface surface;
        surface.Create(width, height);
        surface.SetZoom(zoom);
        std::vector<QRgb> colours = RandomColours(random);
        surface.SetColors(0, 256, colours.data());
        Fill(surface, random);
        surface.MarkChanged(QRect(0, 0, width, height));
        std::vector<uint8_t> model(surface.Bits(), surface.Bits() + size_t(width) * size_t(height));
        const int line = 32;
        // Pages first, before any room is given; then lines, which get it.
        const QPoint steps[] = {{0, height - 64}, {line, 0},        {-line, 0},    {0, line},
                                {0, -line},       {line, line},     {-line, line}, {width - 64, 0},
                                {width, 0},       {0, -3 * height}, {8, -24}};
        for (int i = 0; i < 200; ++i) {
            // Runs of the same move, so that the surface runs out of room either way.
            QPoint d = steps[(i / 12) % std::size(steps)];
            if (i % 12 >= 6 && i / 12 % 3 == 0)
                d = -d;
            d = QPoint(d.x() / zoom * zoom, d.y() / zoom * zoom);
            surface.Scroll(d.x(), d.y());
            std::vector<uint8_t> moved(model.size(), 0);
            QRegion drawn;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int fx = x - d.x(), fy = y - d.y();
                    const bool covered = fx >= 0 && fx < width && fy >= 0 && fy < height &&
                                         std::abs(d.x()) < width && std::abs(d.y()) < height;
                    uint8_t& to = surface.Bits()[size_t(y) * size_t(width) + size_t(x)];
                    if (covered) {
                        moved[size_t(y) * size_t(width) + size_t(x)] =
                            model[size_t(fy) * size_t(width) + size_t(fx)];
                        continue;
                    }
                    // Uncovered: drawn anew, as the view's renderer does.
                    to = uint8_t(random());
                    moved[size_t(y) * size_t(width) + size_t(x)] = to;
                    drawn += QRect(x, y, 1, 1);
                }
            surface.MarkChanged(drawn.boundingRect());
            model = moved;
            QVERIFY2(std::equal(model.begin(), model.end(), surface.Bits()),
                     qPrintable(QString("after move %1 by %2, %3").arg(i).arg(d.x()).arg(d.y())));
            // Only what was drawn anew is marked: the rest of the zoomed picture moved.
            if (zoom > 1 && i % 10 == 0)
                QCOMPARE(Mismatches(surface, colours), 0);
        }
        if (zoom > 1)
            QCOMPARE(Mismatches(surface, colours), 0);
        // Made anew at another size after all that: all 0, as a new surface is.
        surface.Create(width + 64, height + 32);
        const uint8_t* bits = surface.Bits();
        QVERIFY(std::all_of(bits, bits + size_t(width + 64) * size_t(height + 32),
                            [](uint8_t b) { return b == 0; }));
    }

    void zoomedPictureFollowsColoursAndMarks_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("50 %") << 2;
        QTest::newRow("25 %") << 4;
        QTest::newRow("12.5 %") << 8;
    }
    void zoomedPictureFollowsColoursAndMarks() {
        QFETCH(int, zoom);
        std::mt19937 random{unsigned(zoom) * 3};
        COffscreenSurface surface;
        surface.Create(96 * 2, 64 * 2);
        surface.SetZoom(zoom);
        Fill(surface, random);
        std::vector<QRgb> colours = RandomColours(random);
        surface.SetColors(0, 256, colours.data());
        QCOMPARE(Mismatches(surface, colours), 0);
        for (int round = 0; round < 6; ++round) {
            // A cycling step: a run of entries, some of them unchanged.
            for (int i = 38; i < 56; ++i)
                if (random() % 4)
                    colours[size_t(i)] = 0xFF000000u | (random() & 0xFFFFFF);
            surface.SetColors(38, 18, colours.data() + 38);
            QCOMPARE(Mismatches(surface, colours), 0);
            // Pixels drawn anew and marked, at odd places.
            const QRect r(int(random() % 150), int(random() % 100), 1 + int(random() % 40),
                          1 + int(random() % 28));
            const QRect drawn = r & QRect(0, 0, surface.Width(), surface.Height());
            for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                for (int x = drawn.left(); x <= drawn.right(); ++x)
                    surface.Bits()[size_t(y) * size_t(surface.Width()) + size_t(x)] =
                        uint8_t(random());
            surface.MarkChanged(r);
            QCOMPARE(Mismatches(surface, colours), 0);
        }
    }

    void holdingFindsEveryPixelOfTheEntries_data() {
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<bool>("exact");
        QTest::newRow("one entry") << QList<int>{200} << true;
        QTest::newRow("a cycling run")
            << QList<int>{38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55}
            << true;
        QTest::newRow("a run with gaps") << QList<int>{38, 40, 44, 55} << false;
        QTest::newRow("far apart") << QList<int>{0, 128, 255} << true;
        QList<int> every;
        for (int i = 0; i < 256; ++i)
            every.append(i);
        QTest::newRow("every entry") << every << true;
        QTest::newRow("scattered")
            << QList<int>{1, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200} << false;
    }
    void holdingFindsEveryPixelOfTheEntries() {
        QFETCH(QList<int>, entries);
        QFETCH(bool, exact);
        std::mt19937 random(unsigned(entries.size()));
        COffscreenSurface surface;
        surface.Create(300, 200);
        uint8_t* bits = surface.Bits();
        // Mostly entries outside every set here, with some of each set's entries in places.
        for (int i = 0; i < 300 * 200; ++i)
            bits[i] = uint8_t(57 + random() % 40 * 2 + 1);
        for (int i = 0; i < 60; ++i)
            bits[random() % (300 * 200)] = uint8_t(entries[int(random() % entries.size())]);
        std::bitset<256> set;
        for (int e : entries)
            set.set(size_t(e));
        for (const QRect r : {QRect(0, 0, 300, 200), QRect(17, 5, 250, 190), QRect(40, 33, 1, 90),
                              QRect(280, 180, 100, 100)}) {
            const QRegion found = surface.Holding(set, r);
            const QRect area = r & QRect(0, 0, 300, 200);
            QVERIFY((found - area).isEmpty());
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (set[bits[y * 300 + x]])
                        QVERIFY2(found.contains(QPoint(x, y)),
                                 qPrintable(QString("%1, %2").arg(x).arg(y)));
            if (!exact)
                continue;
            // Nothing more than the blocks that hold one.
            for (int by = 0; by < 200; by += COffscreenSurface::kBlock)
                for (int bx = 0; bx < 300; bx += COffscreenSurface::kBlock) {
                    const QRect block =
                        QRect(bx, by, COffscreenSurface::kBlock, COffscreenSurface::kBlock) & area;
                    if (block.isEmpty())
                        continue;
                    bool holds = false;
                    for (int y = block.top(); y <= block.bottom(); ++y)
                        for (int x = block.left(); x <= block.right(); ++x)
                            holds |= set[bits[y * 300 + x]];
                    QCOMPARE((found & block) == QRegion(block), holds);
                    QCOMPARE((found & block).isEmpty(), !holds);
                }
        }
        QVERIFY(surface.Holding(std::bitset<256>(), QRect(0, 0, 300, 200)).isEmpty());
    }
};

QTEST_MAIN(OffscreenSurfaceTest)
#include "OffscreenSurfaceTest.moc"
