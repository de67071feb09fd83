#include "platform/ScrollViewBase.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "platform/Splitter.h"

namespace {

int Index(Qt::Orientation orientation) {
    return orientation == Qt::Horizontal ? 0 : 1;
}

int Along(QPoint p, Qt::Orientation orientation) {
    return orientation == Qt::Horizontal ? p.x() : p.y();
}

int Along(QSize s, Qt::Orientation orientation) {
    return orientation == Qt::Horizontal ? s.width() : s.height();
}

} // namespace

CScrollViewBase::CScrollViewBase(QWidget* parent)
    : QWidget(parent), m_pSplitter(qobject_cast<CSplitter*>(parent)) {
    if (m_pSplitter)
        return;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = new QScrollBar(o, this);
        bar->setEnabled(false);
        bar->setRange(0, 0);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, o](int action) {
            SendScrollMessage(o, QAbstractSlider::SliderAction(action), bar->sliderPosition());
        });
        m_pOwnBars[Index(o)] = bar;
    }
}

CScrollViewBase::~CScrollViewBase() = default;

QPoint CScrollViewBase::GetScrollLimit() const {
    // As the platform's scrolling view has it: the window never scrolls past the map's edge,
    // and a map that fits has nothing to scroll.
    const QSize client = ClientRect().size();
    return QPoint(std::max(m_sizeTotal.width() - client.width(), 0),
                  std::max(m_sizeTotal.height() - client.height(), 0));
}

void CScrollViewBase::SetScrollSizes(QSize total, QSize page, QSize line) {
    m_sizeTotal = total;
    m_sizePage = page;
    m_sizeLine = line;
    const QPoint limit = GetScrollLimit();
    m_ptScroll =
        QPoint(std::clamp(m_ptScroll.x(), 0, limit.x()), std::clamp(m_ptScroll.y(), 0, limit.y()));
    UpdateBars();
}

QScrollBar* CScrollViewBase::GetScrollBarCtrl(Qt::Orientation orientation) const {
    if (m_pSplitter)
        return m_pSplitter->ScrollBarOf(this, orientation);
    return m_pOwnBars[Index(orientation)];
}

bool CScrollViewBase::IsScrollEnabled(Qt::Orientation orientation) const {
    const QScrollBar* bar = GetScrollBarCtrl(orientation);
    return bar && bar->isEnabled();
}

void CScrollViewBase::SendScrollMessage(Qt::Orientation orientation,
                                        QAbstractSlider::SliderAction action, int thumb) {
    if (!GetScrollBarCtrl(orientation))
        return;
    if (m_pSplitter)
        m_pSplitter->DispatchScroll(this, orientation, action, thumb);
    else
        OnScroll(orientation, action, thumb);
}

void CScrollViewBase::OnScroll(Qt::Orientation orientation, QAbstractSlider::SliderAction action,
                               int thumb) {
    const int position = Along(m_ptScroll, orientation);
    int amount = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        amount = Along(m_sizeLine, orientation);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        amount = -Along(m_sizeLine, orientation);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        amount = Along(m_sizePage, orientation);
        break;
    case QAbstractSlider::SliderPageStepSub:
        amount = -Along(m_sizePage, orientation);
        break;
    case QAbstractSlider::SliderToMinimum:
        amount = -position;
        break;
    case QAbstractSlider::SliderToMaximum:
        amount = Along(GetScrollLimit(), orientation) - position;
        break;
    case QAbstractSlider::SliderMove:
        amount = thumb - position;
        break;
    case QAbstractSlider::SliderNoAction:
        break;
    }
    if (amount != 0)
        OnScrollBy(orientation == Qt::Horizontal ? QPoint(amount, 0) : QPoint(0, amount));
    // The bar moved its thumb before asking; it shows the view's position again.
    SetScrollPosition(m_ptScroll);
}

QPoint CScrollViewBase::ClampedScroll(QPoint delta) const {
    if (!IsScrollEnabled(Qt::Horizontal))
        delta.setX(0);
    if (!IsScrollEnabled(Qt::Vertical))
        delta.setY(0);
    const QPoint limit = GetScrollLimit();
    return QPoint(std::clamp(m_ptScroll.x() + delta.x(), 0, limit.x()),
                  std::clamp(m_ptScroll.y() + delta.y(), 0, limit.y()));
}

bool CScrollViewBase::OnScrollBy(QPoint delta, bool doScroll) {
    const QPoint to = ClampedScroll(delta);
    if (to == m_ptScroll)
        return false;
    if (doScroll) {
        SetScrollPosition(to);
        update();
    }
    return true;
}

void CScrollViewBase::SetScrollPosition(QPoint position) {
    m_ptScroll = position;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        if (QScrollBar* bar = GetScrollBarCtrl(o); bar && bar->value() != Along(position, o))
            bar->setValue(Along(position, o));
}

void CScrollViewBase::UpdateBars() {
    const QPoint limit = GetScrollLimit();
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = GetScrollBarCtrl(o);
        if (!bar)
            continue;
        bar->setRange(0, Along(limit, o));
        bar->setPageStep(std::max(Along(m_sizePage, o), 1));
        bar->setSingleStep(std::max(Along(m_sizeLine, o), 1));
        bar->setEnabled(Along(limit, o) > 0);
        bar->setValue(Along(m_ptScroll, o));
    }
}

QRect CScrollViewBase::ClientRect() const {
    if (m_pSplitter)
        return rect();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QRect(0, 0, std::max(width() - extent, 0), std::max(height() - extent, 0));
}

void CScrollViewBase::OnSize(int, int) {}

void CScrollViewBase::LayoutOwnBars() {
    if (m_pSplitter)
        return;
    const QRect client = ClientRect();
    m_pOwnBars[0]->setGeometry(0, client.height(), client.width(), height() - client.height());
    m_pOwnBars[1]->setGeometry(client.width(), 0, width() - client.width(), client.height());
}

void CScrollViewBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutOwnBars();
    // The limits follow the client size.
    SetScrollSizes(m_sizeTotal, m_sizePage, m_sizeLine);
    const QRect client = ClientRect();
    OnSize(client.width(), client.height());
}

void CScrollViewBase::wheelEvent(QWheelEvent* event) {
    // A notch scrolls three lines, each as a line message, so the panes that share the bar
    // follow. Fine-grained wheels add up until they make a notch.
    m_ptWheel += event->angleDelta();
    const QPoint notches(m_ptWheel.x() / 120, m_ptWheel.y() / 120);
    m_ptWheel -= notches * 120;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const int n = Along(notches, o) * 3;
        for (int i = 0; i < std::abs(n); ++i)
            SendScrollMessage(o, n > 0 ? QAbstractSlider::SliderSingleStepSub
                                       : QAbstractSlider::SliderSingleStepAdd);
    }
    event->accept();
}
