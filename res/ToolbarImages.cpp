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

void PaintNew(QPainter& p) {
    Page(p, 3, 1, 10, 13);
}

void PaintOpen(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(1, 5, 11, 8);
    p.setBrush(QColor(128, 128, 0));
    QPolygon lid;
    lid << QPoint(3, 7) << QPoint(15, 7) << QPoint(12, 13) << QPoint(1, 13);
    p.drawPolygon(lid);
    p.drawLine(9, 2, 13, 2);
    p.drawLine(13, 2, 13, 5);
}

void PaintSave(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 9, 7, 5);
}

void PaintCut(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.drawLine(5, 1, 9, 9);
    p.drawLine(10, 1, 6, 9);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(2, 9, 4, 4);
    p.drawEllipse(9, 9, 4, 4);
}

void PaintCopy(QPainter& p) {
    Page(p, 1, 1, 8, 9);
    Page(p, 6, 4, 8, 10);
    Lines(p, 8, 8, 4, 3);
}

void PaintPaste(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(128, 64, 0));
    p.drawRect(1, 2, 10, 12);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 1, 4, 2);
    Page(p, 6, 5, 8, 9);
}

void PaintPrint(QPainter& p) {
    Page(p, 4, 1, 8, 6);
    p.setPen(kInk);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(1, 7, 14, 6);
    p.setPen(QColor(0, 160, 0));
    p.drawPoint(12, 9);
}

void PaintLight(QPainter& p) {
    Swatch(p, QColor(140, 200, 90));
}

void PaintDark(QPainter& p) {
    Swatch(p, QColor(40, 90, 30));
}

void PaintClean(QPainter& p) {
    Swatch(p, QColor(110, 170, 70));
}

void PaintFiller(QPainter& p) {
    Swatch(p, QColor(110, 170, 70));
    p.setPen(QColor(60, 110, 40));
    for (int y = 3; y < H - 2; y += 3)
        for (int x = 3 + (y / 3) % 2; x < W - 2; x += 3)
            p.drawPoint(x, y);
}

void PaintRandom(QPainter& p) {
    Swatch(p, QColor(110, 170, 70));
    // A fixed scatter: the image must be the same on every start.
    static const QPoint kDots[] = {{3, 3}, {9, 2}, {12, 6}, {5, 7}, {8, 10}, {3, 11}, {11, 11}};
    p.setPen(QColor(60, 110, 40));
    p.setBrush(QColor(60, 110, 40));
    for (const QPoint& d : kDots)
        p.drawRect(d.x(), d.y(), 1, 1);
}

void PaintGrab(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    QPolygon arrow;
    arrow << QPoint(4, 1) << QPoint(4, 13) << QPoint(7, 10) << QPoint(9, 14) << QPoint(11, 13)
          << QPoint(9, 9) << QPoint(13, 9);
    p.drawPolygon(arrow);
}

void PaintWater(QPainter& p) {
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
}

void PaintDirt(QPainter& p) {
    Swatch(p, QColor(150, 110, 60));
    p.setPen(QColor(110, 75, 40));
    p.drawPoint(4, 4);
    p.drawPoint(10, 6);
    p.drawPoint(6, 10);
}

void PaintGrass(QPainter& p) {
    Swatch(p, QColor(70, 160, 50));
    p.setPen(QColor(30, 100, 20));
    for (int x = 3; x < W - 3; x += 3) {
        p.drawLine(x, 11, x + 1, 8);
        p.drawLine(x + 1, 11, x + 2, 9);
    }
}

void PaintTree(QPainter& p) {
    p.setPen(QColor(90, 50, 20));
    p.setBrush(QColor(90, 50, 20));
    p.drawRect(7, 10, 1, 4);
    p.setPen(QColor(0, 80, 0));
    p.setBrush(QColor(20, 120, 30));
    QPolygon crown;
    crown << QPoint(7, 0) << QPoint(13, 10) << QPoint(2, 10);
    p.drawPolygon(crown);
}

void PaintRock(QPainter& p) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(150, 150, 145));
    QPolygon rock;
    rock << QPoint(1, 13) << QPoint(4, 5) << QPoint(8, 2) << QPoint(12, 6) << QPoint(14, 13);
    p.drawPolygon(rock);
    p.setPen(kPaper);
    p.drawLine(5, 6, 8, 3);
}

// A question mark; with the arrow of the pointer beside it, help on what is clicked next.
void QuestionMark(QPainter& p, const QRect& box) {
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 160));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

void PaintAbout(QPainter& p) {
    QuestionMark(p, QRect(0, 0, W, H));
}

void PaintContextHelp(QPainter& p) {
    QuestionMark(p, QRect(7, 0, 9, H));
    p.setPen(kInk);
    p.setBrush(kPaper);
    QPolygon arrow;
    arrow << QPoint(1, 1) << QPoint(1, 12) << QPoint(4, 9) << QPoint(6, 13) << QPoint(8, 12)
          << QPoint(6, 8) << QPoint(9, 8);
    p.drawPolygon(arrow);
}

void Wall(QPainter& p, const QColor& stone) {
    p.setPen(stone.darker(170));
    p.setBrush(stone);
    for (int row = 0; row < 4; ++row) {
        const int y = 2 + row * 3;
        for (int x = (row % 2) ? -2 : 1; x < W - 1; x += 5)
            p.drawRect(std::max(x, 1), y, std::min(4, W - 2 - std::max(x, 1)), 3);
    }
}

void PaintHumanWall(QPainter& p) {
    Wall(p, QColor(190, 180, 160));
}

void PaintOrcWall(QPainter& p) {
    Wall(p, QColor(120, 90, 70));
}

// The picture of each button's command.
struct ButtonPainter {
    unsigned id;
    void (*paint)(QPainter& p);
};
constexpr ButtonPainter kPainters[] = {
    {ID_FILE_NEW, PaintNew},
    {ID_FILE_OPEN, PaintOpen},
    {ID_FILE_SAVE, PaintSave},
    {ID_EDIT_CUT, PaintCut},
    {ID_EDIT_COPY, PaintCopy},
    {ID_EDIT_PASTE, PaintPaste},
    {ID_FILE_PRINT, PaintPrint},
    {ID_APP_ABOUT, PaintAbout},
    {ID_CONTEXT_HELP, PaintContextHelp},
    {ID_SHADE_LIGHT, PaintLight},
    {ID_SHADE_DARK, PaintDark},
    {ID_PATTERN_CLEAN, PaintClean},
    {ID_PATTERN_FILLER, PaintFiller},
    {ID_PATTERN_RANDOM, PaintRandom},
    {ID_TOOL_GRAB, PaintGrab},
    {ID_TOOL_WATER, PaintWater},
    {ID_TOOL_DIRT, PaintDirt},
    {ID_TOOL_GRASS, PaintGrass},
    {ID_TOOL_TREE, PaintTree},
    {ID_TOOL_ROCK, PaintRock},
    {ID_TOOL_HUMAN_WALL, PaintHumanWall},
    {ID_TOOL_ORC_WALL, PaintOrcWall},
};

// A button without a painter stays blank.
void PaintButton(QPainter& p, unsigned id) {
    for (const ButtonPainter& painter : kPainters)
        if (painter.id == id) {
            painter.paint(p);
            return;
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
