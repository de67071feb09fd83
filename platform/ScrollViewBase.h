#pragma once
// A scrolling view: the scroll position, its limits and the total, page and line sizes, with
// OnScrollBy as the one path for every scroll request (bar arrows, page areas, thumb drags, and
// the line-scroll messages of keys and timers).
//
// Scroll bars: a view inside a CSplitter uses the splitter's bars, one per column (horizontal)
// and one per row (vertical), shared with the other panes of that column or row; a view
// standing alone owns a pair of its own along its right and bottom edges, and its client area
// is what they leave.
#include <QAbstractSlider>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QScrollBar;
class CSplitter;

class CScrollViewBase : public QWidget {
    Q_OBJECT
public:
    // Whether the view is a pane is settled here: a CSplitter parent provides the bars.
    explicit CScrollViewBase(QWidget* parent = nullptr);
    ~CScrollViewBase() override;

    // Map pixels at the top-left of the client area.
    QPoint GetScrollPosition() const { return m_ptScroll; }
    // total - client size on each axis, at least 0; the page size is what a click in a bar's
    // page area scrolls.
    QPoint GetScrollLimit() const;
    QSize GetPageSize() const { return m_sizePage; }
    QSize GetLineSize() const { return m_sizeLine; }
    // Sets the sizes and the bars; a position past the new limit is pulled back to it without
    // a call to OnScrollBy (the view learns of it at its next size handling or paint).
    void SetScrollSizes(QSize total, QSize page, QSize line);

    // The bar of that direction: the splitter's or the view's own; null when there is none.
    QScrollBar* GetScrollBarCtrl(Qt::Orientation orientation) const;
    // False when the bar is missing or disabled: then nothing scrolls in that direction.
    bool IsScrollEnabled(Qt::Orientation orientation) const;

    // The scroll message that a click on a bar's arrow or page area sends (or a thumb move to
    // thumb): to the splitter, which hands it to every pane that shares the bar, or to this
    // view when it stands alone. A view without a bar in that direction sends nothing.
    void SendScrollMessage(Qt::Orientation orientation, QAbstractSlider::SliderAction action,
                           int thumb = 0);
    // What such a message does to this view: the amount in pixels, then OnScrollBy.
    void OnScroll(Qt::Orientation orientation, QAbstractSlider::SliderAction action, int thumb);

    // Moves the scroll position by delta within the limits, in directions whose bar is
    // enabled. Answers whether the position changed. The base moves the position and the bars
    // and repaints the window; views that keep pixels of their own override it.
    virtual bool OnScrollBy(QPoint delta, bool doScroll = true);

    // The part of the widget the view draws in: all of it in a splitter, less the own bars
    // when standing alone.
    QRect ClientRect() const;
    CSplitter* GetSplitter() const { return m_pSplitter; }
    // The bars' range, page, line, enabled state and thumb from the sizes and the position.
    void UpdateBars();

protected:
    // The delta clamped as OnScrollBy's first two steps clamp it; the new position.
    QPoint ClampedScroll(QPoint delta) const;
    // Sets the position and the bars' thumbs, without moving anything.
    void SetScrollPosition(QPoint position);
    // The client area's new size; the base does nothing.
    virtual void OnSize(int cx, int cy);

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void LayoutOwnBars();

    QPoint m_ptScroll;
    QPoint m_ptWheel; // wheel turns short of a notch
    QSize m_sizeTotal;
    QSize m_sizePage;
    QSize m_sizeLine{1, 1};
    CSplitter* m_pSplitter = nullptr;
    QScrollBar* m_pOwnBars[2] = {nullptr, nullptr}; // horizontal, vertical
};
