#include "app/StandardIconStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace {

// An icon that is read from the style when something first looks at it: most standard icons a
// window asks for (its window menu's, a hidden dock's) are never shown.
class CDeferredIconEngine : public QIconEngine {
public:
    CDeferredIconEngine(const CStandardIconStyle* style, CStandardIconStyle::Key key,
                        QStyle::StandardPixmap which, const QStyleOption* option)
        : m_style(style), m_key(std::move(key)), m_which(which), m_bOption(option) {
        if (option) {
            m_option = *option;
            // What it styled may be gone by then; no icon looks at it.
            m_option.styleObject = nullptr;
        }
    }

    // As the style's own icons paint: their pixmap for the rectangle, drawn into all of it.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, Icon().pixmap(rect.size(), ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Icon();
        m_icon.addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        Icon();
        m_icon.addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("kromedit-deferred-standard-icon"); }
    QIconEngine* clone() const override { return new CDeferredIconEngine(*this); }

private:
    CDeferredIconEngine(const CDeferredIconEngine& other) = default;

    const QIcon& Icon() {
        if (!m_bLoaded) {
            // The style outlives what it styles; a style replaced in between has no icon here.
            if (m_style)
                m_icon = m_style->Loaded(m_key, m_which, m_bOption ? &m_option : nullptr, nullptr);
            m_bLoaded = true;
        }
        return m_icon;
    }

    QPointer<const CStandardIconStyle> m_style;
    CStandardIconStyle::Key m_key;
    QStyle::StandardPixmap m_which;
    bool m_bOption;
    QStyleOption m_option;
    QIcon m_icon;
    bool m_bLoaded = false;
};

// The Windows style's pictures of a map window's title-bar buttons, as it puts them together:
// at most a picture of its own first, then Qt's PNG files, smallest first.
struct TitleBarIconFiles {
    QStyle::StandardPixmap which;
    bool standardPixmapFirst;
    const char* files[6];
};

#define KROMEDIT_QT_IMAGES ":/qt-project.org/styles/commonstyle/images/"
constexpr TitleBarIconFiles kTitleBarIcons[] = {
    {QStyle::SP_TitleBarMenuButton, true, {":/qt-project.org/qmessagebox/images/qtlogo-64.png"}},
    {QStyle::SP_TitleBarMinButton,
     false,
     {KROMEDIT_QT_IMAGES "titlebar-min-16.png", KROMEDIT_QT_IMAGES "titlebar-min-32.png",
      KROMEDIT_QT_IMAGES "titlebar-min-48.png"}},
    {QStyle::SP_TitleBarMaxButton,
     false,
     {KROMEDIT_QT_IMAGES "titlebar-max-16.png", KROMEDIT_QT_IMAGES "titlebar-max-32.png",
      KROMEDIT_QT_IMAGES "titlebar-max-48.png"}},
    {QStyle::SP_TitleBarCloseButton,
     false,
     {KROMEDIT_QT_IMAGES "closedock-10.png", KROMEDIT_QT_IMAGES "closedock-16.png",
      KROMEDIT_QT_IMAGES "closedock-20.png", KROMEDIT_QT_IMAGES "closedock-32.png",
      KROMEDIT_QT_IMAGES "closedock-48.png", KROMEDIT_QT_IMAGES "closedock-64.png"}},
    {QStyle::SP_TitleBarNormalButton,
     false,
     {KROMEDIT_QT_IMAGES "normalizedockup-10.png", KROMEDIT_QT_IMAGES "normalizedockup-16.png",
      KROMEDIT_QT_IMAGES "normalizedockup-20.png", KROMEDIT_QT_IMAGES "normalizedockup-32.png",
      KROMEDIT_QT_IMAGES "normalizedockup-48.png", KROMEDIT_QT_IMAGES "normalizedockup-64.png"}},
};
#undef KROMEDIT_QT_IMAGES

// The title-bar button's icon read from its files as PNG, or a null icon where it has no files
// here or one cannot be read. Read through the style, each file would first be offered to every
// image-format plugin, which loads them all: a good part of the start, for files that are PNG.
QIcon TitleBarIcon(const QStyle& style, QStyle::StandardPixmap which) {
    const auto* files =
        std::find_if(std::begin(kTitleBarIcons), std::end(kTitleBarIcons),
                     [which](const TitleBarIconFiles& f) { return f.which == which; });
    if (files == std::end(kTitleBarIcons))
        return {};
    QIcon icon;
    if (files->standardPixmapFirst) {
        const QPixmap own = style.standardPixmap(which);
        if (own.isNull())
            return {};
        icon.addPixmap(own);
    }
    for (const char* file : files->files) {
        if (!file)
            break;
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image;
        if (!reader.read(&image))
            return {};
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

} // namespace

CStandardIconStyle::CStandardIconStyle(QStyle* base) : QProxyStyle(base) {}

const QIcon& CStandardIconStyle::Loaded(const Key& key, StandardPixmap icon,
                                        const QStyleOption* option, const QWidget* widget) const {
    auto found = m_icons.find(key);
    if (found != m_icons.end())
        return found->second;
    // Qt's Windows style builds these the same way whatever the option, at a ratio of 1 and
    // with no icon theme.
    QIcon read;
    if (std::get<4>(key) == 1.0 && std::get<5>(key).isEmpty() &&
        baseStyle()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        read = TitleBarIcon(*this, icon);
    if (read.isNull())
        read = QProxyStyle::standardIcon(icon, option, widget);
    return m_icons.emplace(key, std::move(read)).first->second;
}

QIcon CStandardIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                       const QWidget* widget) const {
    const Qt::LayoutDirection direction =
        option ? option->direction : QGuiApplication::layoutDirection();
    const int state = option ? int(option->state) : -1;
    const qint64 colours = option ? option->palette.cacheKey() : 0;
    const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    const Key key{int(icon), int(direction), state, colours, ratio, QIcon::themeName()};
    auto found = m_icons.find(key);
    if (found != m_icons.end())
        return found->second;
    // Deferred only where reading it later cannot differ: asked with no option or a plain one
    // (kept whole), at a ratio that the widget's screen does not change, and with no icon theme
    // (whose icons paint in their own way).
    if ((option && option->type != QStyleOption::SO_Default) || ratio != 1.0 ||
        !QIcon::themeName().isEmpty())
        return Loaded(key, icon, option, widget);
    return QIcon(new CDeferredIconEngine(this, key, icon, option));
}

void CStandardIconStyle::drawControl(ControlElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    // Qt's raster engine hands every fill of 96 rows or more to its thread pool. A vertical
    // scroll bar's page is 16 pixels wide and hundreds of rows tall: filled in bands of fewer
    // rows, it wakes no thread for a few thousand pixels. Its pattern keeps to the painter's
    // origin, so the bands join seamlessly.
    constexpr int kBandRows = 64;
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider || (element != CE_ScrollBarAddPage && element != CE_ScrollBarSubPage) ||
        option->rect.height() <= kBandRows) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionSlider band = *slider;
    const QRect whole = option->rect;
    for (int top = whole.top(); top <= whole.bottom(); top += kBandRows) {
        band.rect =
            QRect(whole.left(), top, whole.width(), std::min(kBandRows, whole.bottom() + 1 - top));
        QProxyStyle::drawControl(element, &band, painter, widget);
    }
}
