#pragma once
// A dynamic splitter of up to 2 x 2 scrolling panes, as a map window holds its views.
//
// The panes of a column share one horizontal scroll bar (below the column) and the panes of a
// row one vertical bar (right of the row): a scroll of one pane reaches every pane sharing that
// bar through its own OnScrollBy. Each pane keeps its own position on the other axis.
//
// Panes are made by the factory given at construction, always with the splitter as their
// parent (that is how a CScrollViewBase knows it is a pane): the first at once, the others
// when a split adds a row or a column. A new pane starts at the scroll position of the pane it
// was split from. Split bars can be dragged; a bar dragged until a pane is smaller than the
// minimum size removes that pane's row or column.
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>

#include "platform/ScrollViewBase.h"

class QRubberBand;
class QScrollBar;

class CSplitter : public QWidget {
    Q_OBJECT
public:
    using PaneFactory = std::function<CScrollViewBase*(CSplitter* parent)>;

    CSplitter(PaneFactory factory, int maxRows = 2, int maxCols = 2, QSize minPane = QSize(10, 10),
              QWidget* parent = nullptr);
    ~CSplitter() override;

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // Null outside the current rows and columns.
    CScrollViewBase* GetPane(int row, int col) const;
    // The pane that has or last had the focus; the first pane before any had it.
    CScrollViewBase* GetActivePane() const;
    // The bar a pane scrolls with: its column's horizontal or its row's vertical one.
    QScrollBar* ScrollBarOf(const CScrollViewBase* pane, Qt::Orientation orientation) const;

    // A new column right of x (the first column's width in pixels) or a new row below y.
    // False when the maximum is reached or the place leaves a pane below the minimum size.
    bool SplitColumn(int x);
    bool SplitRow(int y);
    // Removes a column or row and its panes; the last one stays.
    void DeleteColumn(int col);
    void DeleteRow(int row);

    // Window > Split: the split bars follow the pointer from the middle of the panes' area; a
    // click (or Return) fixes them where they are, Escape cancels. A bar left closer than the
    // minimum pane size to an edge makes no split there, or removes the one there was.
    void DoKeyboardSplit();
    bool IsTracking() const { return m_bTracking; }
    // The panes' area position the split bars would take if tracking ended now.
    QPoint TrackingPosition() const { return m_ptTrack; }

    // F6 / Shift+F6: the focus to the next or the previous pane, rows first, wrapping round.
    void ActivateNext(bool previous = false);
    // There is a pane to move to.
    bool CanActivateNext() const { return m_nRows * m_nCols > 1; }

    // A scroll message from one pane's bar, handed to every pane that shares that bar.
    void DispatchScroll(CScrollViewBase* from, Qt::Orientation orientation,
                        QAbstractSlider::SliderAction action, int thumb);

    // Width of a split bar in pixels.
    static constexpr int kSplitGap = 6;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetActivePane(CScrollViewBase* pane);
    void RecalcLayout();
    QSize PaneArea() const;
    // Which split bars lie under p: bit 0 the column bar, bit 1 the row bar.
    int HitTest(QPoint p) const;
    void EndTracking(bool accept);
    void ApplySplitAt(QPoint p);
    void FinishDrag();
    void MoveTrackingLines();
    void SyncBars();
    bool FindPane(const CScrollViewBase* pane, int& row, int& col) const;
    void ScrollNewPane(CScrollViewBase* pane, QPoint position);

    PaneFactory m_factory;
    int m_nMaxRows;
    int m_nMaxCols;
    QSize m_sizeMin;
    int m_nRows = 1;
    int m_nCols = 1;
    CScrollViewBase* m_panes[2][2] = {};
    QScrollBar* m_pColumnBars[2] = {}; // horizontal, one per column
    QScrollBar* m_pRowBars[2] = {};    // vertical, one per row
    int m_nColWidth = 0;               // width of the first column when there are two
    int m_nRowHeight = 0;              // height of the first row when there are two
    CScrollViewBase* m_pActive = nullptr;

    bool m_bTracking = false;
    QPoint m_ptTrack;
    QRubberBand* m_pTrackLines[2] = {};
    int m_nDragging = 0; // HitTest bits of the split bars being dragged
    QPoint m_ptDragOffset;
};
