#pragma once
// The look of the program's windows: Qt's Windows style, with its standard icons (the title bar
// buttons, the window menu, the dock and toolbar buttons) read once each, and only when first
// shown. The style reads them from image files every time it is asked, and a map window asks for
// its window menu's icons when it is made and for its buttons' icons at every paint. The title
// bar's are read from Qt's PNG files without asking each image-format plugin first. Tall scroll
// bar pages are filled in bands, with the same pixels.
#include <QProxyStyle>
#include <map>
#include <tuple>

class CStandardIconStyle : public QProxyStyle {
public:
    // Takes base, or Qt's own default style when base is null.
    explicit CStandardIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Everything the icon can depend on: which one, the direction and state the option gives,
    // its colours, the device pixel ratio and the icon theme.
    using Key = std::tuple<int, int, int, qint64, qreal, QString>;
    // The style's icon for the key, read now if it has not been.
    const QIcon& Loaded(const Key& key, StandardPixmap icon, const QStyleOption* option,
                        const QWidget* widget) const;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    mutable std::map<Key, QIcon> m_icons;
};
