#include "platform/Splitter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

CSplitter::CSplitter(PaneFactory factory, int maxRows, int maxCols, QSize minPane, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory)), m_nMaxRows(std::clamp(maxRows, 1, 2)),
      m_nMaxCols(std::clamp(maxCols, 1, 2)), m_sizeMin(minPane) {
    setMouseTracking(true);
    for (int i = 0; i < 2; ++i) {
        m_pColumnBars[i] = new QScrollBar(Qt::Horizontal, this);
        m_pRowBars[i] = new QScrollBar(Qt::Vertical, this);
        for (QScrollBar* bar : {m_pColumnBars[i], m_pRowBars[i]}) {
            bar->setEnabled(false);
            bar->setRange(0, 0);
            bar->hide();
            const Qt::Orientation o = bar->orientation();
            connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, o, i](int action) {
                CScrollViewBase* pane = o == Qt::Horizontal ? m_panes[0][i] : m_panes[i][0];
                if (pane)
                    DispatchScroll(pane, o, QAbstractSlider::SliderAction(action),
                                   bar->sliderPosition());
            });
        }
    }
    for (QRubberBand*& line : m_pTrackLines) {
        line = new QRubberBand(QRubberBand::Line, this);
        line->hide();
    }
    m_panes[0][0] = m_factory(this);
    m_panes[0][0]->installEventFilter(this);
    SetActivePane(m_panes[0][0]);
    RecalcLayout();
}

CSplitter::~CSplitter() = default;

CScrollViewBase* CSplitter::GetPane(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return m_panes[row][col];
}

CScrollViewBase* CSplitter::GetActivePane() const {
    return m_pActive ? m_pActive : m_panes[0][0];
}

void CSplitter::SetActivePane(CScrollViewBase* pane) {
    m_pActive = pane;
    // Focus given to the splitter (a map window being activated) goes to that pane.
    setFocusProxy(pane);
}

bool CSplitter::FindPane(const CScrollViewBase* pane, int& row, int& col) const {
    for (row = 0; row < m_nRows; ++row)
        for (col = 0; col < m_nCols; ++col)
            if (m_panes[row][col] == pane)
                return true;
    return false;
}

QScrollBar* CSplitter::ScrollBarOf(const CScrollViewBase* pane, Qt::Orientation o) const {
    int row, col;
    if (!FindPane(pane, row, col))
        return nullptr;
    return o == Qt::Horizontal ? m_pColumnBars[col] : m_pRowBars[row];
}

void CSplitter::DispatchScroll(CScrollViewBase* from, Qt::Orientation o,
                               QAbstractSlider::SliderAction action, int thumb) {
    int row, col;
    if (!FindPane(from, row, col))
        return;
    if (o == Qt::Horizontal) {
        for (int r = 0; r < m_nRows; ++r)
            m_panes[r][col]->OnScroll(o, action, thumb);
    } else {
        for (int c = 0; c < m_nCols; ++c)
            m_panes[row][c]->OnScroll(o, action, thumb);
    }
}

QSize CSplitter::PaneArea() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(std::max(width() - extent, 0), std::max(height() - extent, 0));
}

void CSplitter::RecalcLayout() {
    const QSize area = PaneArea();
    int xs[2] = {0, 0}, ws[2] = {area.width(), 0};
    int ys[2] = {0, 0}, hs[2] = {area.height(), 0};
    if (m_nCols == 2) {
        ws[0] = std::clamp(m_nColWidth, 0, std::max(area.width() - kSplitGap, 0));
        xs[1] = ws[0] + kSplitGap;
        ws[1] = std::max(area.width() - xs[1], 0);
    }
    if (m_nRows == 2) {
        hs[0] = std::clamp(m_nRowHeight, 0, std::max(area.height() - kSplitGap, 0));
        ys[1] = hs[0] + kSplitGap;
        hs[1] = std::max(area.height() - ys[1], 0);
    }
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            m_panes[r][c]->setGeometry(xs[c], ys[r], ws[c], hs[r]);
    const int extentX = width() - area.width(), extentY = height() - area.height();
    for (int i = 0; i < 2; ++i) {
        m_pColumnBars[i]->setVisible(i < m_nCols);
        m_pRowBars[i]->setVisible(i < m_nRows);
        m_pColumnBars[i]->setGeometry(xs[i], area.height(), ws[i], extentY);
        m_pRowBars[i]->setGeometry(area.width(), ys[i], extentX, hs[i]);
    }
    update();
}

void CSplitter::SyncBars() {
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            m_panes[r][c]->UpdateBars();
}

void CSplitter::ScrollNewPane(CScrollViewBase* pane, QPoint position) {
    pane->show();
    const QPoint delta = position - pane->GetScrollPosition();
    if (!delta.isNull())
        pane->OnScrollBy(delta);
}

bool CSplitter::SplitColumn(int x) {
    const QSize area = PaneArea();
    if (m_nCols >= m_nMaxCols || x < m_sizeMin.width() ||
        area.width() - x - kSplitGap < m_sizeMin.width())
        return false;
    m_nCols = 2;
    m_nColWidth = x;
    for (int r = 0; r < m_nRows; ++r) {
        m_panes[r][1] = m_factory(this);
        m_panes[r][1]->installEventFilter(this);
    }
    RecalcLayout();
    for (int r = 0; r < m_nRows; ++r)
        ScrollNewPane(m_panes[r][1], m_panes[r][0]->GetScrollPosition());
    SyncBars();
    return true;
}

bool CSplitter::SplitRow(int y) {
    const QSize area = PaneArea();
    if (m_nRows >= m_nMaxRows || y < m_sizeMin.height() ||
        area.height() - y - kSplitGap < m_sizeMin.height())
        return false;
    m_nRows = 2;
    m_nRowHeight = y;
    for (int c = 0; c < m_nCols; ++c) {
        m_panes[1][c] = m_factory(this);
        m_panes[1][c]->installEventFilter(this);
    }
    RecalcLayout();
    for (int c = 0; c < m_nCols; ++c)
        ScrollNewPane(m_panes[1][c], m_panes[0][c]->GetScrollPosition());
    SyncBars();
    return true;
}

void CSplitter::DeleteColumn(int col) {
    if (m_nCols < 2 || col < 0 || col > 1)
        return;
    for (int r = 0; r < m_nRows; ++r) {
        CScrollViewBase* gone = m_panes[r][col];
        if (gone == m_pActive)
            SetActivePane(m_panes[r][1 - col]);
        m_panes[r][0] = m_panes[r][1 - col];
        m_panes[r][1] = nullptr;
        delete gone;
    }
    m_nCols = 1;
    RecalcLayout();
    SyncBars();
}

void CSplitter::DeleteRow(int row) {
    if (m_nRows < 2 || row < 0 || row > 1)
        return;
    for (int c = 0; c < m_nCols; ++c) {
        CScrollViewBase* gone = m_panes[row][c];
        if (gone == m_pActive)
            SetActivePane(m_panes[1 - row][c]);
        m_panes[0][c] = m_panes[1 - row][c];
        m_panes[1][c] = nullptr;
        delete gone;
    }
    m_nRows = 1;
    RecalcLayout();
    SyncBars();
}

void CSplitter::ActivateNext(bool previous) {
    int row = 0, col = 0;
    if (!FindPane(GetActivePane(), row, col))
        row = col = 0;
    const int count = m_nRows * m_nCols;
    const int at = (row * m_nCols + col + (previous ? count - 1 : 1)) % count;
    CScrollViewBase* next = m_panes[at / m_nCols][at % m_nCols];
    SetActivePane(next);
    next->setFocus(Qt::OtherFocusReason);
}

void CSplitter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CSplitter::paintEvent(QPaintEvent*) {
    // The split bars and the corner between the scroll bars; the panes cover the rest.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

int CSplitter::HitTest(QPoint p) const {
    const QSize area = PaneArea();
    if (p.x() >= area.width() || p.y() >= area.height())
        return 0;
    int hit = 0;
    if (m_nCols == 2 && p.x() >= m_nColWidth && p.x() < m_nColWidth + kSplitGap)
        hit |= 1;
    if (m_nRows == 2 && p.y() >= m_nRowHeight && p.y() < m_nRowHeight + kSplitGap)
        hit |= 2;
    return hit;
}

void CSplitter::DoKeyboardSplit() {
    if (m_bTracking || !isVisible())
        return;
    const QSize area = PaneArea();
    m_ptTrack = QPoint(m_nCols == 2 ? m_nColWidth : area.width() / 2,
                       m_nRows == 2 ? m_nRowHeight : area.height() / 2);
    m_bTracking = true;
    MoveTrackingLines();
    grabMouse(Qt::SplitHCursor);
    grabKeyboard();
}

void CSplitter::MoveTrackingLines() {
    const QSize area = PaneArea();
    const bool columns = m_nMaxCols > 1, rows = m_nMaxRows > 1;
    m_pTrackLines[0]->setGeometry(m_ptTrack.x(), 0, kSplitGap, area.height());
    m_pTrackLines[1]->setGeometry(0, m_ptTrack.y(), area.width(), kSplitGap);
    m_pTrackLines[0]->setVisible(m_bTracking && columns);
    m_pTrackLines[1]->setVisible(m_bTracking && rows);
    for (QRubberBand* line : m_pTrackLines)
        line->raise();
}

void CSplitter::EndTracking(bool accept) {
    m_bTracking = false;
    releaseMouse();
    releaseKeyboard();
    MoveTrackingLines();
    if (accept)
        ApplySplitAt(m_ptTrack);
}

void CSplitter::ApplySplitAt(QPoint p) {
    const QSize area = PaneArea();
    if (m_nMaxCols > 1) {
        const bool tooLeft = p.x() < m_sizeMin.width();
        const bool tooRight = area.width() - p.x() - kSplitGap < m_sizeMin.width();
        if (m_nCols == 2 && (tooLeft || tooRight)) {
            DeleteColumn(tooLeft ? 0 : 1);
        } else if (m_nCols == 2) {
            m_nColWidth = p.x();
            RecalcLayout();
        } else if (!tooLeft && !tooRight) {
            SplitColumn(p.x());
        }
    }
    if (m_nMaxRows > 1) {
        const bool tooHigh = p.y() < m_sizeMin.height();
        const bool tooLow = area.height() - p.y() - kSplitGap < m_sizeMin.height();
        if (m_nRows == 2 && (tooHigh || tooLow)) {
            DeleteRow(tooHigh ? 0 : 1);
        } else if (m_nRows == 2) {
            m_nRowHeight = p.y();
            RecalcLayout();
        } else if (!tooHigh && !tooLow) {
            SplitRow(p.y());
        }
    }
}

void CSplitter::FinishDrag() {
    const QSize area = PaneArea();
    const int bits = m_nDragging;
    m_nDragging = 0;
    if ((bits & 1) && m_nCols == 2) {
        if (m_nColWidth < m_sizeMin.width())
            DeleteColumn(0);
        else if (area.width() - m_nColWidth - kSplitGap < m_sizeMin.width())
            DeleteColumn(1);
    }
    if ((bits & 2) && m_nRows == 2) {
        if (m_nRowHeight < m_sizeMin.height())
            DeleteRow(0);
        else if (area.height() - m_nRowHeight - kSplitGap < m_sizeMin.height())
            DeleteRow(1);
    }
}

void CSplitter::mousePressEvent(QMouseEvent* event) {
    if (m_bTracking) {
        EndTracking(event->button() == Qt::LeftButton);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (m_nDragging = HitTest(p)) != 0) {
        m_ptDragOffset = p - QPoint(m_nColWidth, m_nRowHeight);
        return;
    }
    QWidget::mousePressEvent(event);
}

void CSplitter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QSize area = PaneArea();
    if (m_bTracking) {
        m_ptTrack = QPoint(std::clamp(p.x(), 0, std::max(area.width() - kSplitGap, 0)),
                           std::clamp(p.y(), 0, std::max(area.height() - kSplitGap, 0)));
        MoveTrackingLines();
        return;
    }
    if (m_nDragging) {
        const QPoint at = p - m_ptDragOffset;
        if (m_nDragging & 1)
            m_nColWidth = std::clamp(at.x(), 0, std::max(area.width() - kSplitGap, 0));
        if (m_nDragging & 2)
            m_nRowHeight = std::clamp(at.y(), 0, std::max(area.height() - kSplitGap, 0));
        RecalcLayout();
        return;
    }
    const int hit = HitTest(p);
    if (hit == 3)
        setCursor(Qt::SizeAllCursor);
    else if (hit == 1)
        setCursor(Qt::SplitHCursor);
    else if (hit == 2)
        setCursor(Qt::SplitVCursor);
    else
        unsetCursor();
}

void CSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (m_nDragging && event->button() == Qt::LeftButton) {
        FinishDrag();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CSplitter::keyPressEvent(QKeyEvent* event) {
    if (!m_bTracking) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = 8;
    switch (event->key()) {
    case Qt::Key_Escape:
        EndTracking(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndTracking(true);
        return;
    case Qt::Key_Left:
        m_ptTrack.rx() = std::max(m_ptTrack.x() - step, 0);
        break;
    case Qt::Key_Right:
        m_ptTrack.rx() = std::min(m_ptTrack.x() + step, PaneArea().width() - kSplitGap);
        break;
    case Qt::Key_Up:
        m_ptTrack.ry() = std::max(m_ptTrack.y() - step, 0);
        break;
    case Qt::Key_Down:
        m_ptTrack.ry() = std::min(m_ptTrack.y() + step, PaneArea().height() - kSplitGap);
        break;
    default:
        break;
    }
    MoveTrackingLines();
}

bool CSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* pane = qobject_cast<CScrollViewBase*>(watched))
            SetActivePane(pane);
    return QWidget::eventFilter(watched, event);
}
