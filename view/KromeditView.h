#pragma once
// The map view: one per pane of a map window. It renders the document into its 8-bit surface,
// presents the surface through the document's colour table, turns the pointer into edits with
// the map window's current tool, and scrolls by moving the surface's pixels.
//
// How a map window uses it (CChildFrame::OnCreateClient):
//
//     m_pSplitter = CKromeditView::CreateSplitter(this, m_doc, *this, main);
//
// makes the map window's splitter (at most 2 x 2 panes, minimum pane 10 x 10 pixels) with its
// first view; further views come from Window > Split and are made on the same document with
// the same hosts. The editing state (IEditingStateHost, the child frame) and the status line
// (IStatusPaneHost, the main frame; may be null) are read at the moment of use and, like the
// document, must outlive the views: destroy the map window's splitter before its document.
// Each view is a CViewBase of the document from construction to destruction.
//
// The map window's active view, first on the command route, is the splitter's GetActivePane()
// (the pane that has or last had the focus); focus given to the splitter goes to it.
//
// Commands the view handles as a CCmdTarget (the shell routes them to the active view first;
// the CMD_VIEW rows of res/Commands.def):
//   Window > Split          starts the interactive split of the view's splitter;
//   Next Pane (F6)          the focus goes to the next pane;
//   Previous Pane           the focus goes to the previous pane.
// Their update rules enable Split in a splitter, the pane commands while it has more than one
// pane.
//
// Colour cycling: after CycleColors on a document's palette, PresentAllViews(doc) makes every
// map view of that document present again, through the updated colour table, the pixels whose
// colour changed; nothing is rendered anew.
#include <QPoint>
#include <memory>
#include <string>

#include "engine/Blitters.h"
#include "platform/CommandRouting.h"
#include "platform/DocumentBase.h"
#include "platform/OffscreenSurface.h"
#include "platform/Rect.h"
#include "platform/ScrollViewBase.h"
#include "view/MapRenderer.h"
#include "view/ToolRules.h"
#include "view/ViewHost.h"
#include "view/Viewport.h"

class CKromeditDoc;
class CSplitter;
class CWindowTimers;

// The drag auto-scroll timer of a view, and its period.
constexpr unsigned ID_TIMER_SCROLL = 32813;
constexpr int kScrollTimerPeriod = 100;

class CKromeditView : public CScrollViewBase, public CViewBase, public CCmdTarget {
    Q_OBJECT
public:
    // A view of doc, a pane when parent is a CSplitter. status may be null.
    CKromeditView(CKromeditDoc& doc, IEditingStateHost& editing, IStatusPaneHost* status,
                  QWidget* parent = nullptr);
    ~CKromeditView() override;

    // The map window's splitter with its first view; its later panes are views of the same
    // document with the same hosts.
    static CSplitter* CreateSplitter(QWidget* parent, CKromeditDoc& doc, IEditingStateHost& editing,
                                     IStatusPaneHost* status);
    // After a colour-cycling step: every map view of doc presents again.
    static void PresentAllViews(CKromeditDoc& doc);

    CKromeditDoc& GetDocument() const { return m_doc; }

    // CViewBase: a hint rectangle in cells, or null for the whole map.
    void OnUpdate(CViewBase* sender, long hint, const Rect* hintRect) override;
    // Maximizes the MDI window that holds the view, if there is one.
    void MaximizeFrame() override;

    bool OnScrollBy(QPoint delta, bool doScroll = true) override;
    // The cursor frame set again for the current tool where the pointer last was, as a move
    // there would set it but without acting: after a tool change and after a scroll. Nothing
    // during a stroke (its timer tracks the pointer itself), nor before the pointer has been
    // over the view.
    void TrackCursor();

    // One of kZoomDivisors (1 is 100 %), each pane its own; the map point under anchor (client
    // pixels; the client's centre without one) stays where it is.
    void SetZoom(int k);
    void SetZoom(int k, QPoint anchor);
    int GetZoom() const { return m_viewport.Zoom(); }
    // A client point in map pixels at the view's scroll position and zoom.
    QPoint ToMapPoint(QPoint client) const;
    // Scrolls so that the cell's centre comes as near the client's centre as the limits let
    // it, with the panes that share the bars.
    void CentreOnCell(int cellX, int cellY);
    // The map area the client shows, in cells (right and bottom exclusive), within the map.
    Rect VisibleCells() const;

    // Read by tests and benchmarks: the pixels and colours presented on screen.
    const COffscreenSurface& GetOffscreen() const { return m_offscreen; }
    const CViewport& GetViewport() const { return m_viewport; }
    QPoint GetCursorPosition() const { return m_ptCursor; }
    Rect GetCursorRect() const { return m_rcCursor; }
    bool HasActed() const { return m_bActed; }
    unsigned GetMouseFlags() const { return m_nMouseFlags; }
    bool IsScrollTimerRunning() const;

    // The colour of the area right of and below a map smaller than the window.
    static constexpr QRgb kBeyondMapColour = 0xFF202020;

protected:
    const CCommandMap& GetCommandMap() const override;
    void OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Command handlers and update rules.
    void OnWindowSplit();
    void OnNextPane();
    void OnPrevPane();
    void OnUpdateWindowSplit(CCmdUI& ui);
    void OnUpdatePane(CCmdUI& ui);
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewZoomActual();
    void OnUpdateZoom(CCmdUI& ui);

    void RecreateSurface();
    // The cycled entries of the document's colour table into the surface; where the window
    // shows a pixel whose colour that changed (client pixels).
    QRegion TakeCycledColours();
    void PresentCycledColours();
    // Where the client shows the surface (client pixels), and the surface's part at its
    // top-left (window pixels of the surface).
    QRect ShownSurface(ViewPoint& source) const;
    void OnDraw(QPainter& painter, const QRegion& region);
    void RenderDirty(const QRegion& painting);
    void DrawCursorFrame(QPainter& painter);
    // What rendering dirty (map pixels) can change: its cells and the boxes of the units it
    // redraws; map pixels, within the surface.
    Rect DrawnArea(const Rect& dirty) const;
    QRect ToClient(const Rect& mapPixels) const;
    void InvalidateMapRect(const Rect& mapPixels);

    void OnLButtonDown(unsigned flags, QPoint point);
    void OnMouseMove(QPoint point);
    void OnLButtonUp(unsigned flags);
    // The terrain tool's shapes beyond a single cell, while the button is held; false when the
    // tool acts by the single cell's rule.
    bool ActWithShape(const ToolPosition& position);
    void OnTimer(unsigned id);
    static void TimerHandler(void* owner, unsigned id);

    CKromeditDoc& m_doc;
    IEditingStateHost& m_editing;
    IStatusPaneHost* m_pStatus;

    // The 8-bit pixels and the colour table presented on screen.
    COffscreenSurface m_offscreen;
    CViewport m_viewport; // m_rcDirty, m_nSurfaceCols, m_nSurfaceRows
    QPoint m_ptCursor{-100, -100};
    bool m_bActed = false;
    QPoint m_ptMouse{0, 0};
    unsigned m_nMouseFlags = 0;
    // The same pixels as m_offscreen, as the renderer draws into them.
    Surface m_renderTarget{0, 0, nullptr};
    Rect m_rcCursor;
    // From a press to its release (not Grab): the document's stroke is open.
    bool m_bStroke = false;
    // Smooth strokes: the cell painted last in this stroke. Rectangle: the cell of the press.
    bool m_bHasStrokeCell = false;
    QPoint m_ptStrokeCell;
    bool m_bShapeDone = false; // Fill has filled in this stroke

    CMapRenderer m_renderer;
    // DrawnArea's last answer and what it was for: a change's hint and the render that follows
    // ask the same, and units keep their cells while listed.
    struct KeptDrawnArea {
        const CUnitList* list = nullptr;
        uint64_t generation = 0;
        Rect dirty, held;
        int mapWidth = 0, mapHeight = 0;
        Rect drawn;
    };
    mutable KeptDrawnArea m_drawnKept;
    std::unique_ptr<CWindowTimers> m_pTimers;
    std::string m_strStatus; // the pointer's text last written to the status pane
    int m_nMapWidth = 0;     // the map size the surface was last sized for
    int m_nMapHeight = 0;
};
