// The program's style reads each standard icon once and, where it can, only when first shown:
// every icon must look exactly as the Windows style's own, asked in the same way.
#include <QApplication>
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
        const QStyleOption* options[] = {nullptr, &plain, &dock};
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
};

QTEST_MAIN(StandardIconStyleTest)
#include "StandardIconStyleTest.moc"
