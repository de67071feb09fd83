#include "app/StandardIconStyle.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

CStandardIconStyle::CStandardIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CStandardIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                       const QWidget* widget) const {
    const Qt::LayoutDirection direction =
        option ? option->direction : QGuiApplication::layoutDirection();
    const int state = option ? int(option->state) : -1;
    const qint64 colours = option ? option->palette.cacheKey() : 0;
    const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    const Key key{int(icon), int(direction), state, colours, ratio, QIcon::themeName()};
    auto found = m_icons.find(key);
    if (found == m_icons.end())
        found = m_icons.emplace(key, QProxyStyle::standardIcon(icon, option, widget)).first;
    return found->second;
}
