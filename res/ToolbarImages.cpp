#include "res/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>

#include "interface/CommandIds.h"
#include "res/Resources.h"

namespace {

constexpr int W = res::kToolbarImageWidth;
constexpr int H = res::kToolbarImageHeight;

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kShadow(128, 128, 128);

void Page(QPainter& p, int x, int y, int w, int h) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    QPolygon page;
    page << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h)
         << QPoint(x, y + h);
    p.drawPolygon(page);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

void Lines(QPainter& p, int x, int y, int w, int n) {
    p.setPen(kShadow);
    for (int i = 0; i < n; ++i)
        p.drawLine(x, y + 2 * i, x + w, y + 2 * i);
}

// A terrain swatch: a cell of the terrain with a darker rim.
void Swatch(QPainter& p, const QColor& fill) {
    p.setPen(fill.darker(160));
    p.setBrush(fill);
    p.drawRect(1, 1, W - 3, H - 3);
}

void PaintButton(QPainter& p, unsigned id) {
    switch (id) {
    case ID_FILE_NEW:
        Page(p, 3, 1, 10, 13);
        break;
    case ID_FILE_OPEN: {
        p.setPen(kInk);
        p.setBrush(QColor(255, 255, 0));
        p.drawRect(1, 5, 11, 8);
        p.setBrush(QColor(128, 128, 0));
        QPolygon lid;
        lid << QPoint(3, 7) << QPoint(15, 7) << QPoint(12, 13) << QPoint(1, 13);
        p.drawPolygon(lid);
        p.drawLine(9, 2, 13, 2);
        p.drawLine(13, 2, 13, 5);
        break;
    }
    case ID_FILE_SAVE:
        p.setPen(kInk);
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(1, 1, 13, 13);
        p.setBrush(kPaper);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(4, 9, 7, 5);
        break;
    case ID_EDIT_CUT:
        p.setPen(QPen(kInk, 1));
        p.drawLine(5, 1, 9, 9);
        p.drawLine(10, 1, 6, 9);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
        break;
    case ID_EDIT_COPY:
        Page(p, 1, 1, 8, 9);
        Page(p, 6, 4, 8, 10);
        Lines(p, 8, 8, 4, 3);
        break;
    case ID_EDIT_PASTE:
        p.setPen(kInk);
        p.setBrush(QColor(128, 64, 0));
        p.drawRect(1, 2, 10, 12);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(4, 1, 4, 2);
        Page(p, 6, 5, 8, 9);
        break;
    case ID_FILE_PRINT:
        Page(p, 4, 1, 8, 6);
        p.setPen(kInk);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 7, 14, 6);
        p.setPen(QColor(0, 160, 0));
        p.drawPoint(12, 9);
        break;
    case ID_APP_ABOUT:
    case ID_CONTEXT_HELP: {
        QFont font;
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0, 0, 160));
        if (id == ID_APP_ABOUT) {
            p.drawText(QRect(0, 0, W, H), Qt::AlignCenter, QStringLiteral("?"));
        } else {
            p.drawText(QRect(7, 0, 9, H), Qt::AlignCenter, QStringLiteral("?"));
            p.setPen(kInk);
            p.setBrush(kPaper);
            QPolygon arrow;
            arrow << QPoint(1, 1) << QPoint(1, 12) << QPoint(4, 9) << QPoint(6, 13) << QPoint(8, 12)
                  << QPoint(6, 8) << QPoint(9, 8);
            p.drawPolygon(arrow);
        }
        break;
    }
    case ID_SHADE_LIGHT:
        Swatch(p, QColor(140, 200, 90));
        break;
    case ID_SHADE_DARK:
        Swatch(p, QColor(40, 90, 30));
        break;
    case ID_PATTERN_CLEAN:
        Swatch(p, QColor(110, 170, 70));
        break;
    case ID_PATTERN_FILLER:
        Swatch(p, QColor(110, 170, 70));
        p.setPen(QColor(60, 110, 40));
        for (int y = 3; y < H - 2; y += 3)
            for (int x = 3 + (y / 3) % 2; x < W - 2; x += 3)
                p.drawPoint(x, y);
        break;
    case ID_PATTERN_RANDOM: {
        Swatch(p, QColor(110, 170, 70));
        // A fixed scatter: the image must be the same on every start.
        static const QPoint kDots[] = {{3, 3}, {9, 2}, {12, 6}, {5, 7}, {8, 10}, {3, 11}, {11, 11}};
        p.setPen(QColor(60, 110, 40));
        p.setBrush(QColor(60, 110, 40));
        for (const QPoint& d : kDots)
            p.drawRect(d.x(), d.y(), 1, 1);
        break;
    }
    case ID_TOOL_GRAB: {
        p.setPen(kInk);
        p.setBrush(kPaper);
        QPolygon arrow;
        arrow << QPoint(4, 1) << QPoint(4, 13) << QPoint(7, 10) << QPoint(9, 14) << QPoint(11, 13)
              << QPoint(9, 9) << QPoint(13, 9);
        p.drawPolygon(arrow);
        break;
    }
    case ID_TOOL_WATER:
        Swatch(p, QColor(40, 80, 200));
        p.setPen(QColor(150, 190, 255));
        for (int y = 4; y < H - 2; y += 4) {
            QPainterPath wave;
            wave.moveTo(3, y);
            wave.cubicTo(5, y - 2, 7, y + 2, 9, y);
            wave.cubicTo(10, y - 2, 11, y + 1, 12, y);
            p.setBrush(Qt::NoBrush);
            p.drawPath(wave);
        }
        break;
    case ID_TOOL_DIRT:
        Swatch(p, QColor(150, 110, 60));
        p.setPen(QColor(110, 75, 40));
        p.drawPoint(4, 4);
        p.drawPoint(10, 6);
        p.drawPoint(6, 10);
        break;
    case ID_TOOL_GRASS:
        Swatch(p, QColor(70, 160, 50));
        p.setPen(QColor(30, 100, 20));
        for (int x = 3; x < W - 3; x += 3) {
            p.drawLine(x, 11, x + 1, 8);
            p.drawLine(x + 1, 11, x + 2, 9);
        }
        break;
    case ID_TOOL_TREE:
        p.setPen(QColor(90, 50, 20));
        p.setBrush(QColor(90, 50, 20));
        p.drawRect(7, 10, 1, 4);
        p.setPen(QColor(0, 80, 0));
        p.setBrush(QColor(20, 120, 30));
        {
            QPolygon crown;
            crown << QPoint(7, 0) << QPoint(13, 10) << QPoint(2, 10);
            p.drawPolygon(crown);
        }
        break;
    case ID_TOOL_ROCK: {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(150, 150, 145));
        QPolygon rock;
        rock << QPoint(1, 13) << QPoint(4, 5) << QPoint(8, 2) << QPoint(12, 6) << QPoint(14, 13);
        p.drawPolygon(rock);
        p.setPen(kPaper);
        p.drawLine(5, 6, 8, 3);
        break;
    }
    case ID_TOOL_HUMAN_WALL:
    case ID_TOOL_ORC_WALL: {
        const QColor stone = id == ID_TOOL_HUMAN_WALL ? QColor(190, 180, 160) : QColor(120, 90, 70);
        p.setPen(stone.darker(170));
        p.setBrush(stone);
        for (int row = 0; row < 4; ++row) {
            const int y = 2 + row * 3;
            for (int x = (row % 2) ? -2 : 1; x < W - 1; x += 5)
                p.drawRect(std::max(x, 1), y, std::min(4, W - 2 - std::max(x, 1)), 3);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

QImage PaintToolbarStrip() {
    int buttons = 0;
    for (unsigned id : res::ToolbarButtons())
        buttons += id != 0;
    QImage strip(W * buttons, H, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    int n = 0;
    for (unsigned id : res::ToolbarButtons()) {
        if (id == 0)
            continue;
        p.save();
        p.setClipRect(n * W, 0, W, H);
        p.translate(n * W, 0);
        PaintButton(p, id);
        p.restore();
        ++n;
    }
    return strip;
}

QImage ToolbarImage(const QImage& strip, int n) {
    return strip.copy(n * W, 0, W, H);
}
