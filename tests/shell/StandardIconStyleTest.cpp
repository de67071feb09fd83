// The program's style reads each standard icon once and, where it can, only when first shown:
// every icon must look exactly as the Windows style's own, asked in the same way.
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>
#include <memory>

#include "app/StandardIconStyle.h"

namespace {

QImage Painted(const QIcon& icon, const QRect& rect, Qt::Alignment alignment, QIcon::Mode mode,
               QIcon::State state) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, rect, alignment, mode, state);
    return image;
}

// Where the two icons differ, or an empty string.
QString Difference(const QIcon& ours, const QIcon& theirs) {
    if (ours.isNull() != theirs.isNull())
        return QStringLiteral("null");
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            if (ours.availableSizes(mode, state) != theirs.availableSizes(mode, state))
                return QStringLiteral("sizes");
            for (int size : {10, 16, 24, 32, 48, 64}) {
                const QSize s(size, size);
                if (ours.actualSize(s, mode, state) != theirs.actualSize(s, mode, state))
                    return QStringLiteral("actual size %1").arg(size);
                if (ours.pixmap(s, mode, state).toImage() !=
                    theirs.pixmap(s, mode, state).toImage())
                    return QStringLiteral("pixmap %1 mode %2 state %3")
                        .arg(size)
                        .arg(mode)
                        .arg(state);
            }
            for (const QRect& rect : {QRect(3, 5, 20, 13), QRect(0, 0, 64, 64)})
                for (Qt::Alignment alignment :
                     {Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignBottom})
                    if (Painted(ours, rect, alignment, mode, state) !=
                        Painted(theirs, rect, alignment, mode, state))
                        return QStringLiteral("painted");
        }
    return {};
}

// A scroll bar drawn by the style, the painter moved by offset so that the pattern of its pages
// falls differently.
QImage PaintedScrollBar(const QStyle& style, const QStyleOptionSlider& option, QPoint offset) {
    QImage image(option.rect.size() + QSize(16, 16), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.translate(offset);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image;
}

// Whether an image-format plugin has been loaded into this process.
bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class StandardIconStyleTest : public QObject {
    Q_OBJECT

private slots:
    void everyIconLooksAsTheWindowsStylesOwn() {
        const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
        QVERIFY(windows);
        CStandardIconStyle ours(QStyleFactory::create(QStringLiteral("Windows")));
        QWidget widget;
        QStyleOption plain;
        plain.initFrom(&widget);
        plain.direction = Qt::RightToLeft;
        plain.state |= QStyle::State_MouseOver;
        QStyleOptionDockWidget dock;
        dock.initFrom(&widget);
        QStyleOptionTitleBar titleBar;
        titleBar.initFrom(&widget);
        titleBar.state |= QStyle::State_Active;
        const QStyleOption* options[] = {nullptr, &plain, &dock, &titleBar};
        // Past the last one both give none.
        for (int sp = 0; sp < 128; ++sp) {
            const auto which = QStyle::StandardPixmap(sp);
            for (const QStyleOption* const& option : options) {
                // Asked twice: read once, then kept. A kept icon has been used, so the second
                // is held against the Windows style's icon used as much.
                const QIcon theirs = windows->standardIcon(which, option, &widget);
                for (int round = 0; round < 2; ++round) {
                    const QString difference =
                        Difference(ours.standardIcon(which, option, &widget), theirs);
                    QVERIFY2(difference.isEmpty(),
                             qPrintable(QStringLiteral("icon %1, option %2, asked %3 times: %4")
                                            .arg(sp)
                                            .arg(int(&option - options))
                                            .arg(round + 1)
                                            .arg(difference)));
                }
            }
        }
    }

    // A map window's title-bar buttons are in every start; their pictures are PNG files that
    // need no image-format plugin. Each function runs in a process of its own, so nothing has
    // loaded one before.
    void titleBarIconsLoadNoImagePlugin() {
        QVERIFY(!ImagePluginLoaded());
        CStandardIconStyle ours(QStyleFactory::create(QStringLiteral("Windows")));
        for (QStyle::StandardPixmap which :
             {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton,
              QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarCloseButton,
              QStyle::SP_TitleBarNormalButton}) {
            const QIcon icon = ours.standardIcon(which);
            for (int size : {16, 64})
                QVERIFY(!icon.pixmap(QSize(size, size)).isNull());
        }
        QVERIFY(!ImagePluginLoaded());
        // The same pictures read through the Windows style load the plugins, where there are
        // any: the check above can see them.
        const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
        windows->standardIcon(QStyle::SP_TitleBarMinButton).pixmap(QSize(16, 16));
        const bool loaded = ImagePluginLoaded();
        if (!QImageReader::supportedImageFormats().contains("gif"))
            QSKIP("no image-format plugins here");
        QVERIFY(loaded);
    }

    void scrollBarsLookAsTheWindowsStylesOwn() {
        const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
        CStandardIconStyle ours(QStyleFactory::create(QStringLiteral("Windows")));
        QWidget widget;
        QPalette textured = widget.palette();
        QPixmap texture(7, 5);
        texture.fill(Qt::darkCyan);
        textured.setBrush(QPalette::Light, QBrush(texture));
        struct Case {
            Qt::Orientation orientation;
            int length;
            int position;
            QStyle::SubControl pressed;
            bool enabled;
            bool texturedLight;
        };
        // Lengths on both sides of one band and of Qt's threaded fills, the page above and
        // below the slider pressed or not, disabled, a textured palette.
        const Case cases[] = {
            {Qt::Vertical, 40, 0, QStyle::SC_None, true, false},
            {Qt::Vertical, 95, 50, QStyle::SC_None, true, false},
            {Qt::Vertical, 96, 100, QStyle::SC_ScrollBarAddPage, true, false},
            {Qt::Vertical, 161, 0, QStyle::SC_ScrollBarAddPage, true, false},
            {Qt::Vertical, 715, 0, QStyle::SC_None, true, false},
            {Qt::Vertical, 715, 37, QStyle::SC_ScrollBarSubPage, true, false},
            {Qt::Vertical, 715, 100, QStyle::SC_ScrollBarAddPage, true, false},
            {Qt::Vertical, 1003, 61, QStyle::SC_None, false, false},
            {Qt::Vertical, 523, 20, QStyle::SC_ScrollBarSubPage, true, true},
            {Qt::Horizontal, 780, 45, QStyle::SC_ScrollBarAddPage, true, false},
            {Qt::Horizontal, 300, 100, QStyle::SC_None, true, true},
        };
        for (const Case& c : cases) {
            QStyleOptionSlider option;
            option.initFrom(&widget);
            if (c.texturedLight)
                option.palette = textured;
            if (!c.enabled)
                option.state &= ~QStyle::State_Enabled;
            option.orientation = c.orientation;
            if (c.orientation == Qt::Horizontal)
                option.state |= QStyle::State_Horizontal;
            option.rect = c.orientation == Qt::Vertical ? QRect(0, 0, 16, c.length)
                                                        : QRect(0, 0, c.length, 16);
            option.minimum = 0;
            option.maximum = 100;
            option.pageStep = 25;
            option.singleStep = 1;
            option.sliderPosition = option.sliderValue = c.position;
            option.subControls = QStyle::SC_All;
            option.activeSubControls = c.pressed;
            if (c.pressed != QStyle::SC_None)
                option.state |= QStyle::State_Sunken;
            for (const QPoint offset : {QPoint(0, 0), QPoint(3, 7), QPoint(8, 1)})
                QVERIFY2(PaintedScrollBar(ours, option, offset) ==
                             PaintedScrollBar(*windows, option, offset),
                         qPrintable(QStringLiteral("length %1, position %2, offset %3,%4")
                                        .arg(c.length)
                                        .arg(c.position)
                                        .arg(offset.x())
                                        .arg(offset.y())));
        }
    }
};

QTEST_MAIN(StandardIconStyleTest)
#include "StandardIconStyleTest.moc"
