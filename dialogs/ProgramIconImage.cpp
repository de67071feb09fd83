#include "dialogs/ProgramIconImage.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <map>

#include "res/desktop/DrawnProgramIcon.h"
#include "res/desktop/ProgramIcon.h"

namespace {

// Paints a size only when it is first asked for, and once: a start that shows the icon at one
// size no longer pays for every size.
class CProgramIconEngine : public QIconEngine {
public:
    explicit CProgramIconEngine(QList<QSize> sizes) : m_sizes(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The smallest size offered that covers the one asked for, as a set of pixmaps picks.
        int side = m_sizes.isEmpty() ? 0 : m_sizes.back().width();
        for (const QSize& offered : m_sizes)
            if (offered.width() >= size.width() && offered.height() >= size.height()) {
                side = offered.width();
                break;
            }
        if (side <= 0)
            return QPixmap();
        QPixmap& painted = m_painted[side];
        if (painted.isNull())
            painted = ProgramIconPixmap(side);
        if (size == QSize(side, side))
            return painted;
        return painted.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }
    QIconEngine* clone() const override { return new CProgramIconEngine(*this); }

private:
    QList<QSize> m_sizes;
    std::map<int, QPixmap> m_painted;
};

} // namespace

QPixmap ProgramIconPixmap(int size) {
    // The windows' sizes were drawn by the build; painting the four of them took a few
    // milliseconds of every start on a desktop that asks for them all.
    if (const uint8_t* drawn = DrawnProgramIcon(size))
        return QPixmap::fromImage(QImage(drawn, size, size, size * 4, QImage::Format_RGBA8888));
    const std::vector<uint8_t> rgba = PaintProgramIcon(size);
    const QImage image(rgba.data(), size, size, size * 4, QImage::Format_RGBA8888);
    // fromImage copies the pixels out of rgba.
    return QPixmap::fromImage(image);
}

QIcon ProgramIcon(std::initializer_list<int> sizes) {
    QList<QSize> offered;
    for (int size : sizes)
        offered.push_back(QSize(size, size));
    std::sort(offered.begin(), offered.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    return QIcon(new CProgramIconEngine(std::move(offered)));
}

QIcon ProgramIcon() {
    QList<QSize> offered;
    for (int size : kProgramIconSizes)
        offered.push_back(QSize(size, size));
    return QIcon(new CProgramIconEngine(std::move(offered)));
}
