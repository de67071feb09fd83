#pragma once
// The look of the program's windows: Qt's Windows style, with its standard icons (the title bar
// buttons, the window menu, the dock and toolbar buttons) read once each. The style reads them
// from image files every time a map window is made or its buttons are painted.
#include <QProxyStyle>
#include <map>
#include <tuple>

class CStandardIconStyle : public QProxyStyle {
public:
    // Takes base, or Qt's own default style when base is null.
    explicit CStandardIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // Everything the icon can depend on: which one, the direction and state the option gives,
    // its colours, the device pixel ratio and the icon theme.
    using Key = std::tuple<int, int, int, qint64, qreal, QString>;
    mutable std::map<Key, QIcon> m_icons;
};
