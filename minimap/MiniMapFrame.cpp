#include "minimap/MiniMapFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "document/KromeditDoc.h"
#include "minimap/MiniMapScaling.h"

namespace {

// Until the first update gives the map's size.
constexpr int kInitialSize = 128;
constexpr int kBelowMapWindowTop = 20;

QRgb ToRgb(const ColorQuad& quad) {
    return qRgb(quad.red, quad.green, quad.blue);
}

QPoint TopLeftOnScreen(const QWidget& widget) {
    return widget.isWindow() ? widget.frameGeometry().topLeft() : widget.mapToGlobal(QPoint(0, 0));
}

} // namespace

void (*CKromeditMiniView::s_pBeep)() = &QApplication::beep;

CKromeditMiniView::CKromeditMiniView(QWidget* parent) : QWidget(parent), m_colorTable(256) {
    // Every update repaints the whole picture: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kInitialSize, kInitialSize);
}

CKromeditDoc* CKromeditMiniView::Document() const {
    return static_cast<CKromeditDoc*>(GetDocument());
}

const CMiniMapPicture& CKromeditMiniView::Picture() const {
    if (m_bBehind) {
        if (const CKromeditDoc* doc = Document())
            m_picture.Update(*doc);
        m_bBehind = false;
        m_bScaledStale = true;
    }
    return m_picture;
}

void CKromeditMiniView::showEvent(QShowEvent* event) {
    Picture();
    QWidget::showEvent(event);
    // The frame of the view follows scrolls, zooms and the active pane at a glance's pace.
    if (!m_nFollowTimer)
        m_nFollowTimer = startTimer(50);
    FollowView();
}

void CKromeditMiniView::hideEvent(QHideEvent* event) {
    if (m_nFollowTimer)
        killTimer(m_nFollowTimer);
    m_nFollowTimer = 0;
    QWidget::hideEvent(event);
}

void CKromeditMiniView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nFollowTimer)
        FollowView();
    else
        QWidget::timerEvent(event);
}

IMiniMapParentFrame* CKromeditMiniView::ParentFrame() const {
    auto* frame = qobject_cast<CKromeditMiniFrameWnd*>(window());
    return frame ? frame->ParentFrame() : nullptr;
}

QRect CKromeditMiniView::FrameFor(const Rect& cells) const {
    const int w = m_picture.Width(), h = m_picture.Height();
    if (w <= 0 || h <= 0 || cells.IsEmpty())
        return QRect();
    const MiniMapShownSize shown = ShownMiniMapSize(w, h);
    const int left = cells.left * shown.width / w, top = cells.top * shown.height / h;
    const int right = (cells.right * shown.width + w - 1) / w;
    const int bottom = (cells.bottom * shown.height + h - 1) / h;
    return QRect(left, top, right - left, bottom - top);
}

void CKromeditMiniView::FollowView() {
    Rect cells;
    const IMiniMapParentFrame* parent = ParentFrame();
    const QRect frame = parent && parent->ViewOnMiniMap(cells) ? FrameFor(cells) : QRect();
    if (frame == m_rcFrame)
        return;
    // The old frame's pixels and the new one's, one pixel around each for the outer line.
    update(m_rcFrame.adjusted(-1, -1, 1, 1));
    m_rcFrame = frame;
    update(m_rcFrame.adjusted(-1, -1, 1, 1));
}

void CKromeditMiniView::OnUpdate(CViewBase*, long, const Rect* hintRect) {
    const CKromeditDoc* doc = Document();
    if (!doc)
        return;
    const bool resized = doc->m_nWidth != m_picture.Width() || doc->m_nHeight != m_picture.Height();
    if (!isVisible()) {
        // Nothing is drawn until it is shown; then the whole picture is made once.
        m_bBehind = true;
    } else if (m_bBehind || resized || !hintRect) {
        m_bBehind = true;
        Picture();
    } else {
        m_picture.UpdateCells(*doc, *hintRect);
        const Rect cells = hintRect->Intersect(Rect(0, 0, m_picture.Width(), m_picture.Height()));
        if (cells.IsEmpty())
            return;
        // The shown pixels whose blocks hold the cells.
        const MiniMapShownSize shown = ShownMiniMapSize(m_picture.Width(), m_picture.Height());
        const MiniMapPixels p = PixelsOfCells(m_picture.Width(), m_picture.Height(), shown,
                                              cells.left, cells.top, cells.right, cells.bottom);
        const QRect pixels(p.left, p.top, p.right - p.left, p.bottom - p.top);
        m_rcScaledDirty = m_rcScaledDirty.united(pixels);
        update(pixels);
        return;
    }
    if (resized && doc->m_nWidth > 0 && doc->m_nHeight > 0) {
        // A window's size is its client area; moving nothing keeps the frame's top left.
        const MiniMapShownSize shown = ShownMiniMapSize(doc->m_nWidth, doc->m_nHeight);
        setFixedSize(shown.width, shown.height);
        window()->setFixedSize(shown.width, shown.height);
        for (int i = 0; i < 256; ++i)
            m_colorTable[i] = ToRgb(doc->m_colorTable[i]);
    }
    update();
}

void CKromeditMiniView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CKromeditDoc* doc = Document();
    Picture();
    if (!doc || !m_picture.Bits() || m_picture.Width() <= 0 || m_picture.Height() <= 0) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Colour cycling turns these while the map is shown.
    for (unsigned i = kCycledColorFirst; i < kCycledColorFirst + kCycledColorCount; ++i)
        m_colorTable[int(i)] = ToRgb(doc->m_colorTable[i]);
    const MiniMapShownSize shown = ShownMiniMapSize(m_picture.Width(), m_picture.Height());
    if (shown.width != m_picture.Width() || shown.height != m_picture.Height()) {
        // Averaged anew when the colours turned, so that cycled colours show in the blocks too.
        const QSize size(shown.width, shown.height);
        if (m_bScaledStale || m_scaled.size() != size || m_scaledColours != m_colorTable) {
            m_scaled = QImage(size, QImage::Format_RGB32);
            m_scaledColours = m_colorTable;
            m_rcScaledDirty = m_scaled.rect();
            m_bScaledStale = false;
        }
        if (!m_rcScaledDirty.isEmpty()) {
            const QRect& d = m_rcScaledDirty;
            const MiniMapPixels area{d.left(), d.top(), d.left() + d.width(), d.top() + d.height()};
            BlockAverage(m_picture.Bits(), m_picture.Stride(), m_picture.Width(),
                         m_picture.Height(), m_colorTable.constData(), shown,
                         reinterpret_cast<uint32_t*>(m_scaled.bits()),
                         size_t(m_scaled.bytesPerLine()) / 4, &area);
            m_rcScaledDirty = QRect();
        }
        painter.drawImage(0, 0, m_scaled);
        PaintFrame(painter);
        return;
    }
    QImage image(m_picture.Bits(), m_picture.Width(), m_picture.Height(),
                 qsizetype(m_picture.Stride()), QImage::Format_Indexed8);
    image.setColorTable(m_colorTable);
    painter.drawImage(0, 0, image);
    PaintFrame(painter);
}

void CKromeditMiniView::PaintFrame(QPainter& painter) const {
    if (m_rcFrame.isEmpty())
        return;
    // A light line just inside the area and a dark one around it: one of them stands out on
    // water, grass, dirt, forest and rock alike.
    painter.setPen(QColor::fromRgb(kFrameOuter));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_rcFrame.adjusted(-1, -1, 0, 0));
    painter.setPen(QColor::fromRgb(kFrameInner));
    painter.drawRect(m_rcFrame.adjusted(0, 0, -1, -1));
}

void CKromeditMiniView::mousePressEvent(QMouseEvent* event) {
    IMiniMapParentFrame* parent = ParentFrame();
    if (event->button() == Qt::LeftButton && parent && parent->MiniMapMovesView()) {
        m_bDragging = true;
        MoveViewTo(event->position().toPoint());
        return;
    }
    s_pBeep();
    QWidget::mousePressEvent(event);
}

void CKromeditMiniView::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        MoveViewTo(event->position().toPoint());
        return;
    }
    m_bDragging = false;
    QWidget::mouseMoveEvent(event);
}

void CKromeditMiniView::MoveViewTo(QPoint shownPoint) {
    IMiniMapParentFrame* parent = ParentFrame();
    const int w = m_picture.Width(), h = m_picture.Height();
    if (!parent || w <= 0 || h <= 0)
        return;
    const MiniMapShownSize shown = ShownMiniMapSize(w, h);
    const int x = std::clamp(shownPoint.x() * w / std::max(shown.width, 1), 0, w - 1);
    const int y = std::clamp(shownPoint.y() * h / std::max(shown.height, 1), 0, h - 1);
    parent->CentreViewOn(x, y);
    FollowView();
}

CKromeditMiniFrameWnd::CKromeditMiniFrameWnd(IMiniMapParentFrame& parentFrame, QWidget& owner)
    : QWidget(&owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_pParentFrame(&parentFrame), m_pView(new CKromeditMiniView(this)) {
    setWindowTitle(QStringLiteral("MiniMap"));
    // Showing it leaves the keyboard with the map window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kInitialSize, kInitialSize);
}

CKromeditMiniFrameWnd* CKromeditMiniFrameWnd::CreateMiniMap(CKromeditDoc& doc,
                                                            IMiniMapParentFrame& parentFrame,
                                                            QWidget& mapWindow, QWidget& owner) {
    for (CViewBase* view : doc.GetViews())
        if (dynamic_cast<CKromeditMiniView*>(view))
            return nullptr;
    auto* frame = new CKromeditMiniFrameWnd(parentFrame, owner);
    frame->move(TopLeftOnScreen(mapWindow) + QPoint(0, kBelowMapWindowTop));
    auto destroyFrame = [frame] { delete frame; };
    QObject::connect(&mapWindow, &QObject::destroyed, frame, destroyFrame);
    if (auto* parentObject = dynamic_cast<QObject*>(&parentFrame))
        QObject::connect(parentObject, &QObject::destroyed, frame, destroyFrame);
    // The caption is too narrow to say which map this is; the picture's tooltip says it.
    frame->m_pView->setToolTip(mapWindow.windowTitle());
    QObject::connect(&mapWindow, &QWidget::windowTitleChanged, frame->m_pView,
                     &QWidget::setToolTip);
    doc.AddView(frame->m_pView);
    frame->m_pView->OnInitialUpdate();
    return frame;
}

void CKromeditMiniFrameWnd::keyPressEvent(QKeyEvent* event) {
    // Escape closes it as its close box does, which a window too small for one needs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CKromeditMiniFrameWnd::closeEvent(QCloseEvent* event) {
    // The map window's flag follows every way the window closes: its close box, and also the
    // application closing its windows to quit, which a refused close would stop. Closing only
    // hides it.
    if (isVisible())
        m_pParentFrame->OnMiniMap();
    event->accept();
}
