#include "view/KromeditView.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "platform/Splitter.h"
#include "platform/WindowTimers.h"
#include "view/EditShapes.h"
#include "view/PassabilityOverlay.h"
#include "view/SurfaceDrawing.h"
#include "view/ToolRules.h"

namespace {

QRgb ToRgb(const ColorQuad& q) {
    return qRgb(q.red, q.green, q.blue);
}

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The box a sprite is drawn in around a unit's footprint centre, in map pixels.
Rect SpriteBox(const void* sprite, int cx, int cy) {
    int w = 0, h = 0;
    GetSpriteFrame(sprite, 0, &w, &h);
    return Rect(cx - w / 2 - 1, cy - h / 2 - 1, cx + (w + 1) / 2 + 1, cy + (h + 1) / 2 + 1);
}

// Shift and Ctrl as the mouse flags of a press or release.
unsigned ModifierFlags(const QMouseEvent& event) {
    return (event.modifiers() & Qt::ShiftModifier ? kMouseShift : 0u) |
           (event.modifiers() & Qt::ControlModifier ? kMouseControl : 0u);
}

} // namespace

CKromeditView::CKromeditView(CKromeditDoc& doc, IEditingStateHost& editing, IStatusPaneHost* status,
                             QWidget* parent)
    : CScrollViewBase(parent), m_doc(doc), m_editing(editing), m_pStatus(status),
      m_pTimers(std::make_unique<CWindowTimers>(this, &CKromeditView::TimerHandler)) {
    // The surface covers the window wherever the map is; the rest is filled by the paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_offscreen.Create(0, 0);
    doc.AddView(this);
}

CKromeditView::~CKromeditView() {
    m_pTimers.reset();
    if (m_bStroke)
        m_doc.EndStroke();
}

CSplitter* CKromeditView::CreateSplitter(QWidget* parent, CKromeditDoc& doc,
                                         IEditingStateHost& editing, IStatusPaneHost* status) {
    return new CSplitter(
        [&doc, &editing, status](CSplitter* splitter) -> CScrollViewBase* {
            return new CKromeditView(doc, editing, status, splitter);
        },
        2, 2, QSize(10, 10), parent);
}

void CKromeditView::PresentAllViews(CKromeditDoc& doc) {
    for (CViewBase* view : doc.GetViews())
        if (auto* map = dynamic_cast<CKromeditView*>(view))
            map->PresentCycledColours();
}

void CKromeditView::PresentCycledColours() {
    if (m_viewport.m_nSurfaceCols == 0 || !m_doc.HasMap())
        return;
    const QRegion turned = TakeCycledColours();
    if (!turned.isEmpty())
        update(turned);
}

QRegion CKromeditView::TakeCycledColours() {
    QRgb cycled[kCycledColorCount];
    for (unsigned i = 0; i < kCycledColorCount; ++i)
        cycled[i] = ToRgb(m_doc.m_colorTable[kCycledColorFirst + i]);
    const std::bitset<256> turned =
        m_offscreen.SetColors(kCycledColorFirst, kCycledColorCount, cycled);
    if (turned.none())
        return QRegion();
    // Every other pixel keeps its colour, and what the window holds there stays true.
    ViewPoint source;
    const QRect shown = ShownSurface(source);
    const int k = m_viewport.Zoom();
    const QRect inSurface((shown.left() + source.x) * k, (shown.top() + source.y) * k,
                          shown.width() * k, shown.height() * k);
    const QRegion found = m_offscreen.Holding(turned, inSurface);
    std::vector<QRect> rects;
    rects.reserve(size_t(found.rectCount()));
    // Blocks of whole zoomed pixels: the divisions are exact.
    for (const QRect& r : found)
        rects.emplace_back(r.left() / k - source.x, r.top() / k - source.y, r.width() / k,
                           r.height() / k);
    QRegion changed;
    changed.setRects(rects.data(), int(rects.size()));
    // The cursor frame takes its colour from the table too.
    if (!m_rcCursor.IsEmpty()) {
        const QRect frame = ToClient(m_rcCursor);
        changed += QRegion(frame) - frame.adjusted(1, 1, -1, -1);
    }
    return changed & ClientRect();
}

const CCommandMap& CKromeditView::GetCommandMap() const {
#define CMD_VIEW(id, handler, rule, ...)                                                           \
    CCommandEntry::Bind<&CKromeditView::handler, &CKromeditView::rule>(id),
    static const CCommandMap map{
#include "res/Commands.def"
    };
    return map;
}

void CKromeditView::OnWindowSplit() {
    if (CSplitter* splitter = GetSplitter())
        splitter->DoKeyboardSplit();
}

void CKromeditView::OnNextPane() {
    CSplitter* splitter = GetSplitter();
    if (splitter && splitter->CanActivateNext())
        splitter->ActivateNext(false);
}

void CKromeditView::OnPrevPane() {
    CSplitter* splitter = GetSplitter();
    if (splitter && splitter->CanActivateNext())
        splitter->ActivateNext(true);
}

void CKromeditView::OnUpdateWindowSplit(CCmdUI& ui) {
    ui.Enable(GetSplitter() != nullptr);
}

void CKromeditView::OnUpdatePane(CCmdUI& ui) {
    CSplitter* splitter = GetSplitter();
    ui.Enable(splitter && splitter->CanActivateNext());
}

void CKromeditView::OnViewZoomIn() {
    SetZoom(NextZoom(m_viewport.Zoom(), true));
}

void CKromeditView::OnViewZoomOut() {
    SetZoom(NextZoom(m_viewport.Zoom(), false));
}

void CKromeditView::OnViewZoomActual() {
    SetZoom(1);
}

void CKromeditView::OnUpdateZoom(CCmdUI& ui) {
    const int zoom = m_viewport.Zoom();
    ui.Enable(ui.m_nID == ID_VIEW_ZOOM_ACTUAL
                  ? zoom != 1
                  : NextZoom(zoom, ui.m_nID == ID_VIEW_ZOOM_IN) != zoom);
}

void CKromeditView::MaximizeFrame() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->showMaximized();
            return;
        }
    }
}

void CKromeditView::SetZoom(int k) {
    const QRect client = ClientRect();
    SetZoom(k, QPoint(client.width() / 2, client.height() / 2));
}

void CKromeditView::SetZoom(int k, QPoint anchor) {
    const int from = m_viewport.Zoom();
    if (k == from || NextZoom(k, true) == NextZoom(k, false) || !m_doc.HasMap())
        return;
    const QPoint scroll = GetScrollPosition();
    const ViewPoint to = ScrollForZoom(ViewPoint{scroll.x(), scroll.y()},
                                       ViewPoint{anchor.x(), anchor.y()}, from, k);
    m_viewport.SetZoom(k);
    m_offscreen.SetZoom(k);
    // Sized anew at the new scale: the surface is made again and drawn whole.
    m_nMapWidth = 0;
    const QRect client = ClientRect();
    OnSize(client.width(), client.height());
    const QPoint limit = GetScrollLimit();
    SetScrollPosition(QPoint(std::min(to.x, limit.x()), std::min(to.y, limit.y())));
    const QPoint now = GetScrollPosition();
    m_viewport.Realign(true, ViewPoint{now.x(), now.y()});
    m_rcCursor = Rect();
    m_ptCursor = QPoint(-100, -100);
    update(client);
}

void CKromeditView::CentreOnCell(int cellX, int cellY) {
    const QRect client = ClientRect();
    const int k = m_viewport.Zoom();
    const QPoint limit = GetScrollLimit();
    const int x =
        std::clamp((cellX * kCellPixels + kCellPixels / 2) / k - client.width() / 2, 0, limit.x());
    const int y =
        std::clamp((cellY * kCellPixels + kCellPixels / 2) / k - client.height() / 2, 0, limit.y());
    // As a thumb moved to there, so that the panes sharing a bar go with this one.
    if (x != GetScrollPosition().x())
        SendScrollMessage(Qt::Horizontal, QAbstractSlider::SliderMove, x);
    if (y != GetScrollPosition().y())
        SendScrollMessage(Qt::Vertical, QAbstractSlider::SliderMove, y);
}

Rect CKromeditView::VisibleCells() const {
    const QRect client = ClientRect();
    const QPoint from = ToMapPoint(QPoint(0, 0));
    const QPoint to = ToMapPoint(QPoint(client.width(), client.height()));
    return Rect(from.x() / kCellPixels, from.y() / kCellPixels,
                (to.x() + kCellPixels - 1) / kCellPixels, (to.y() + kCellPixels - 1) / kCellPixels)
        .Intersect(Rect(0, 0, m_doc.m_nWidth, m_doc.m_nHeight));
}

bool CKromeditView::IsScrollTimerRunning() const {
    return m_pTimers->IsRunning(ID_TIMER_SCROLL);
}

// --- Surface, size and scrolling ----------------------------------------------------------------

void CKromeditView::RecreateSurface() {
    m_offscreen.Create(m_viewport.SurfaceWidth(), m_viewport.SurfaceHeight());
    m_renderTarget =
        Surface{uint16_t(m_offscreen.Width()), uint16_t(m_offscreen.Height()), m_offscreen.Bits()};
    QRgb colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = ToRgb(m_doc.m_colorTable[i]);
    m_offscreen.SetColors(0, 256, colours);
}

void CKromeditView::OnSize(int cx, int cy) {
    if (m_doc.m_nWidth <= 0 || m_doc.m_nHeight <= 0)
        return;
    const bool mapChanged = m_doc.m_nWidth != m_nMapWidth || m_doc.m_nHeight != m_nMapHeight;
    m_nMapWidth = m_doc.m_nWidth;
    m_nMapHeight = m_doc.m_nHeight;
    const bool recreate =
        m_viewport.SetClientSize(cx, cy, m_doc.m_nWidth, m_doc.m_nHeight) || mapChanged;
    const ScrollSizes sizes = m_viewport.GetScrollSizes(m_doc.m_nWidth, m_doc.m_nHeight);
    SetScrollSizes(QSize(sizes.total.x, sizes.total.y), QSize(sizes.page.x, sizes.page.y),
                   QSize(sizes.line.x, sizes.line.y));
    if (recreate)
        RecreateSurface();
    const QPoint scroll = GetScrollPosition();
    m_viewport.Realign(recreate, ViewPoint{scroll.x(), scroll.y()});
}

bool CKromeditView::OnScrollBy(QPoint delta, bool doScroll) {
    const QPoint from = GetScrollPosition();
    const QPoint to = ClampedScroll(delta);
    if (to == from)
        return false;
    if (!doScroll)
        return true;
    // Moved whether or not the window is shown, so that a hidden pane shows the right cells.
    const ViewPoint shift = m_viewport.ScrollTo(ViewPoint{to.x(), to.y()});
    m_offscreen.Scroll(shift.x, shift.y);
    m_renderTarget.bits = m_offscreen.Bits();
    SetScrollPosition(to);
    // The window's pixels move with the map; only the uncovered part is painted anew.
    scroll(from.x() - to.x(), from.y() - to.y(), ClientRect());
    TrackCursor();
    return true;
}

void CKromeditView::OnUpdate(CViewBase*, long, const Rect* hintRect) {
    if (!hintRect && (m_doc.m_nWidth != m_nMapWidth || m_doc.m_nHeight != m_nMapHeight)) {
        // A new map in the same document: sized as for a new window.
        const QRect client = ClientRect();
        OnSize(client.width(), client.height());
    }
    m_viewport.AddHint(hintRect);
    if (!hintRect) {
        update(ClientRect());
        return;
    }
    InvalidateMapRect(DrawnArea(m_viewport.m_rcDirty.Intersect(
        Rect(hintRect->left * kCellPixels, hintRect->top * kCellPixels,
             hintRect->right * kCellPixels, hintRect->bottom * kCellPixels))));
}

QRect CKromeditView::ToClient(const Rect& r) const {
    const QPoint scroll = GetScrollPosition();
    const int k = m_viewport.Zoom();
    // Outwards to whole window pixels, so that what changed is always covered.
    const auto down = [k](int v) { return v >= 0 ? v / k : -((-v + k - 1) / k); };
    const auto up = [&](int v) { return -down(-v); };
    return ToQRect(Rect(down(r.left), down(r.top), up(r.right), up(r.bottom))).translated(-scroll);
}

QPoint CKromeditView::ToMapPoint(QPoint client) const {
    const ViewPoint map = m_viewport.ToMap(
        ViewPoint{client.x() + GetScrollPosition().x(), client.y() + GetScrollPosition().y()});
    return QPoint(map.x, map.y);
}

void CKromeditView::InvalidateMapRect(const Rect& mapPixels) {
    const QRect r = ToClient(mapPixels) & ClientRect();
    if (!r.isEmpty())
        update(r);
}

Rect CKromeditView::DrawnArea(const Rect& dirty) const {
    const Rect map(0, 0, m_doc.m_nWidth * kCellPixels, m_doc.m_nHeight * kCellPixels);
    const Rect held = m_viewport.SurfaceArea();
    const Rect area = dirty.Intersect(map).Intersect(held);
    if (area.IsEmpty())
        return Rect();
    KeptDrawnArea& kept = m_drawnKept;
    if (kept.list == &m_doc.m_units && kept.generation == m_doc.m_units.Generation() &&
        kept.dirty == area && kept.held == held && kept.mapWidth == m_doc.m_nWidth &&
        kept.mapHeight == m_doc.m_nHeight)
        return kept.drawn;
    const Rect cells(area.left / kCellPixels, area.top / kCellPixels,
                     (area.right + 31) / kCellPixels, (area.bottom + 31) / kCellPixels);
    Rect drawn(cells.left * kCellPixels, cells.top * kCellPixels, cells.right * kCellPixels,
               cells.bottom * kCellPixels);
    // Cells that cover all the surface holds (a new map, a jump, a new size): no unit's box can
    // add to that.
    if (drawn.Intersect(held) == held) {
        kept = KeptDrawnArea{&m_doc.m_units,
                             m_doc.m_units.Generation(),
                             area,
                             held,
                             m_doc.m_nWidth,
                             m_doc.m_nHeight,
                             held};
        return held;
    }
    // Units whose top-left cell lies near the cells are drawn again over their neighbours.
    const Rect reach =
        cells.Inflated(kUnitReach).Intersect(Rect(0, 0, m_doc.m_nWidth, m_doc.m_nHeight));
    // Each type's boxes around its footprint centre, worked out at its first unit: a page holds
    // hundreds of units of a few types.
    struct TypeBoxes {
        bool known = false;
        bool sprite = false;
        Rect drawn;     // the sprite's, on the ground
        Rect selection; // the selection frame's
    };
    TypeBoxes boxes[kUnitTypeCount];
    const void* marker = MarkerSprite();
    const Rect markerBox = marker ? SpriteBox(marker, 0, 0) : Rect();
    // The renderer's own search, which the render that follows takes again as it stands.
    for (const CKromUnit* near : m_renderer.UnitsToDraw(m_doc, reach)) {
        const CKromUnit& unit = *near;
        if (unit.m_nType >= kUnitTypeCount)
            continue;
        TypeBoxes& type = boxes[unit.m_nType];
        if (!type.known) {
            type.known = true;
            if (const void* sprite = UnitSprite(unit.m_nType)) {
                type.sprite = true;
                type.drawn = SpriteBox(sprite, 0, 0);
            }
            const UnitSize box = UnitSelectionBox(unit.m_nType);
            const int left = -box.width / 2 - 1, top = -box.height / 2 - 1;
            type.selection = Rect(left, top, left + box.width, top + box.height);
        }
        const UnitCentre centre = m_renderer.CentreOf(unit.m_nType);
        const int cx = unit.m_x * kCellPixels + centre.x;
        const int cy = unit.m_y * kCellPixels + centre.y;
        if (type.sprite)
            drawn = drawn.Union(type.drawn.Offset(cx, cy - unit.m_nLayer * 16));
        if (unit.m_nLayer != 0 && marker)
            drawn = drawn.Union(markerBox.Offset(cx, cy));
        drawn = drawn.Union(type.selection.Offset(cx, cy));
    }
    kept = KeptDrawnArea{&m_doc.m_units,  m_doc.m_units.Generation(), area, held, m_doc.m_nWidth,
                         m_doc.m_nHeight, drawn.Intersect(held)};
    return kept.drawn;
}

// --- Painting -----------------------------------------------------------------------------------

void CKromeditView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect client = ClientRect();
    if (!GetSplitter() && client != rect()) {
        // The corner between the view's own scroll bars.
        painter.fillRect(QRect(client.right() + 1, client.bottom() + 1, width() - client.width(),
                               height() - client.height()),
                         palette().window());
    }
    OnDraw(painter, event->region() & client);
}

void CKromeditView::OnDraw(QPainter& painter, const QRegion& region) {
    if (region.isEmpty())
        return;
    if (m_viewport.m_nSurfaceCols == 0 || !m_doc.HasMap()) {
        for (const QRect& r : region)
            painter.fillRect(r, QColor::fromRgb(kBeyondMapColour));
        return;
    }
    // Colours that cycling turned and no present has shown yet: the whole window shows them,
    // not only what this paint covers.
    const QRegion rest = TakeCycledColours() - region;
    if (!rest.isEmpty())
        update(rest);

    if (!m_viewport.m_rcDirty.IsEmpty())
        RenderDirty(region);

    ViewPoint source;
    const QRect shown = ShownSurface(source);
    for (const QRect& r : region& shown)
        m_offscreen.Present(painter, r, r.topLeft() + QPoint(source.x, source.y));
    for (const QRect& r : region - shown)
        painter.fillRect(r, QColor::fromRgb(kBeyondMapColour));
    DrawCursorFrame(painter);
}

QRect CKromeditView::ShownSurface(ViewPoint& source) const {
    const QPoint scroll = GetScrollPosition();
    source = m_viewport.CopySource(ViewPoint{scroll.x(), scroll.y()});
    const int k = m_viewport.Zoom();
    const QRect surfaceInClient(-source.x, -source.y, m_offscreen.Width() / k,
                                m_offscreen.Height() / k);
    const QRect mapInClient(-scroll.x(), -scroll.y(), m_doc.m_nWidth * m_viewport.CellSize(),
                            m_doc.m_nHeight * m_viewport.CellSize());
    return surfaceInClient & mapInClient;
}

void CKromeditView::RenderDirty(const QRegion& painting) {
    const Rect dirty = m_viewport.m_rcDirty;
    m_viewport.m_rcDirty = Rect();
    const Rect drawn = DrawnArea(dirty);
    if (drawn.IsEmpty())
        return;
    const ViewPoint cell = m_viewport.OriginCell();
    m_renderer.Render(m_doc, m_renderTarget, cell.x, cell.y, dirty,
                      ShowsOilOverlay(m_editing.GetCurTool(), m_editing.GetOilView()));
    const ViewPoint origin = m_viewport.Origin();
    if (m_editing.GetPassabilityView())
        DrawPassability(m_doc, m_renderTarget, cell.x, cell.y, drawn);
    m_offscreen.MarkChanged(ToQRect(drawn.Offset(-origin.x, -origin.y)));
    // Changes that reach past what this paint covers are shown by the next one.
    const QRegion missed = QRegion(ToClient(drawn) & ClientRect()) - painting;
    if (!missed.isEmpty())
        update(missed);
}

void CKromeditView::DrawCursorFrame(QPainter& painter) {
    if (m_rcCursor.IsEmpty())
        return;
    const CursorFrame frame =
        CursorFrameOf(m_doc, m_editing.GetCurTool(), m_ptCursor.x(), m_ptCursor.y());
    if (frame == CursorFrame::None)
        return;
    const uint8_t index = frame == CursorFrame::White
                              ? NearestColour(m_doc.m_colorTable, 255, 255, 255)
                              : NearestColour(m_doc.m_colorTable, 255, 0, 0);
    const QColor colour = QColor::fromRgb(ToRgb(m_doc.m_colorTable[index]));
    const QRect r = ToClient(m_rcCursor);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

// --- Pointer and keys
// -----------------------------------------------------------------------------

void CKromeditView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // The right button has no function.
        CScrollViewBase::mousePressEvent(event);
        return;
    }
    OnLButtonDown(kMouseLeftButton | ModifierFlags(*event), event->position().toPoint());
}

void CKromeditView::mouseMoveEvent(QMouseEvent* event) {
    // A stroke whose release never arrived (the grab was broken) ends here rather than
    // painting and scrolling on.
    if ((m_nMouseFlags & kMouseLeftButton) && !(event->buttons() & Qt::LeftButton))
        OnLButtonUp(m_nMouseFlags & ~kMouseLeftButton);
    OnMouseMove(event->position().toPoint());
}

void CKromeditView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CScrollViewBase::mouseReleaseEvent(event);
        return;
    }
    OnLButtonUp(ModifierFlags(*event));
}

void CKromeditView::OnLButtonDown(unsigned flags, QPoint point) {
    // Qt keeps the pointer with this widget from the press to the release.
    m_nMouseFlags = flags;
    if (!m_doc.HasMap())
        return;
    if (m_editing.GetCurTool() == ID_TOOL_GRAB) {
        const QPoint map = ToMapPoint(point);
        GrabSelect(m_doc, map.x() / kCellPixels, map.y() / kCellPixels,
                   (m_nMouseFlags & kMouseShift) != 0);
        return;
    }
    m_doc.BeginStroke();
    m_bStroke = true;
    m_bHasStrokeCell = false;
    m_bShapeDone = false;
    m_pTimers->SetTimer(ID_TIMER_SCROLL, kScrollTimerPeriod);
    OnMouseMove(point);
}

void CKromeditView::OnMouseMove(QPoint point) {
    if (!m_doc.HasMap())
        return;
    const QRect client = ClientRect();
    m_ptMouse = QPoint(std::clamp(point.x(), 1, std::max(client.width() - 1, 1)),
                       std::clamp(point.y(), 1, std::max(client.height() - 1, 1)));
    const QPoint map = ToMapPoint(m_ptMouse);
    const unsigned tool = m_editing.GetCurTool();
    const ToolPosition position =
        ApplyPositionRule(PositionRuleOf(tool), map.x(), map.y(), m_doc.m_nWidth, m_doc.m_nHeight);
    const bool held = (m_nMouseFlags & kMouseLeftButton) != 0;
    if (held && !ActWithShape(position) && !m_bActed) {
        const ToolState state{tool, m_editing.GetShade(), m_editing.GetPattern(),
                              m_editing.GetOwner()};
        m_bActed = ActWithTool(m_doc, state, position.cellX, position.cellY, m_nMouseFlags);
    }
    const bool moved = QPoint(position.x, position.y) != m_ptCursor;
    if (moved) {
        InvalidateMapRect(m_rcCursor);
        m_ptCursor = QPoint(position.x, position.y);
        TerrainPaint paint;
        const bool terrain =
            TerrainOfTool(tool, m_editing.GetShade(), m_editing.GetPattern(), paint);
        if (held && m_bStroke && terrain && m_editing.GetShape() == ID_SHAPE_RECTANGLE &&
            m_bHasStrokeCell) {
            // The rectangle so far, from the press's cell to this one.
            const Rect cells(std::min(m_ptStrokeCell.x(), position.cellX),
                             std::min(m_ptStrokeCell.y(), position.cellY),
                             std::max(m_ptStrokeCell.x(), position.cellX) + 1,
                             std::max(m_ptStrokeCell.y(), position.cellY) + 1);
            m_rcCursor = Rect(cells.left * kCellPixels, cells.top * kCellPixels,
                              cells.right * kCellPixels, cells.bottom * kCellPixels);
        } else {
            const int brush = m_editing.GetShape() == ID_SHAPE_POINT ? m_editing.GetBrushSize() : 1;
            m_rcCursor = CursorRectOf(tool, position.x, position.y, m_rcCursor, brush);
        }
        InvalidateMapRect(m_rcCursor);
        m_bActed = false;
    }
    if (m_pStatus) {
        // Written on every move to another position, and when a unit comes or goes under the
        // pointer.
        std::string text = PointerStatusText(m_doc, position.cellX, position.cellY);
        if (moved || text != m_strStatus) {
            m_pStatus->SetStatusPaneText(1, text);
            m_strStatus = std::move(text);
        }
    }
}

bool CKromeditView::ActWithShape(const ToolPosition& position) {
    TerrainPaint paint;
    if (!m_bStroke ||
        !TerrainOfTool(m_editing.GetCurTool(), m_editing.GetShade(), m_editing.GetPattern(), paint))
        return false;
    const QPoint cell(position.cellX, position.cellY);
    const unsigned shape = m_editing.GetShape();
    if (shape == ID_SHAPE_RECTANGLE) {
        // Painted at the release.
        if (!m_bHasStrokeCell)
            m_ptStrokeCell = cell;
        m_bHasStrokeCell = true;
        return true;
    }
    if (shape == ID_SHAPE_FILL) {
        if (!m_bShapeDone)
            PaintFill(m_doc, cell.x(), cell.y(), paint.code, paint.rule);
        m_bShapeDone = true;
        return true;
    }
    const int brush = m_editing.GetBrushSize();
    if (m_editing.GetSmoothStrokes()) {
        // Every cell from the one painted last to this one, that one excepted.
        if (m_bHasStrokeCell && cell == m_ptStrokeCell)
            return true;
        std::vector<CellPoint> line;
        if (m_bHasStrokeCell)
            LineCells(m_ptStrokeCell.x(), m_ptStrokeCell.y(), cell.x(), cell.y(), line);
        else
            line.push_back({cell.x(), cell.y()});
        for (size_t i = m_bHasStrokeCell ? 1 : 0; i < line.size(); ++i)
            PaintBrush(m_doc, line[i].x, line[i].y, brush, paint.code, paint.rule);
        m_ptStrokeCell = cell;
        m_bHasStrokeCell = true;
        return true;
    }
    if (brush <= 1)
        return false;
    if (!m_bActed)
        PaintBrush(m_doc, cell.x(), cell.y(), brush, paint.code, paint.rule);
    m_bActed = true;
    return true;
}

void CKromeditView::TrackCursor() {
    // A stroke's frame follows the pointer and the timer alone.
    if (!m_doc.HasMap() || m_ptCursor == QPoint(-100, -100) || (m_nMouseFlags & kMouseLeftButton))
        return;
    const QPoint map = ToMapPoint(m_ptMouse);
    const unsigned tool = m_editing.GetCurTool();
    const ToolPosition position =
        ApplyPositionRule(PositionRuleOf(tool), map.x(), map.y(), m_doc.m_nWidth, m_doc.m_nHeight);
    const bool moved = QPoint(position.x, position.y) != m_ptCursor;
    // The old frame goes even where the new one has the same place: its colour may differ.
    InvalidateMapRect(m_rcCursor);
    m_ptCursor = QPoint(position.x, position.y);
    const int brush = m_editing.GetShape() == ID_SHAPE_POINT ? m_editing.GetBrushSize() : 1;
    m_rcCursor = CursorRectOf(tool, position.x, position.y, m_rcCursor, brush);
    InvalidateMapRect(m_rcCursor);
    if (!moved)
        return;
    m_bActed = false;
    // The pane the keys and the pointer work in tells its cell; the others of the window only
    // move their frames.
    const auto* splitter = qobject_cast<const CSplitter*>(parentWidget());
    if (m_pStatus && (!splitter || splitter->GetActivePane() == this)) {
        m_strStatus = PointerStatusText(m_doc, position.cellX, position.cellY);
        m_pStatus->SetStatusPaneText(1, m_strStatus);
    }
}

void CKromeditView::OnLButtonUp(unsigned flags) {
    m_nMouseFlags = flags;
    m_bActed = false;
    m_pTimers->KillTimer(ID_TIMER_SCROLL);
    if (!m_bStroke)
        return;
    TerrainPaint paint;
    if (m_bHasStrokeCell && m_editing.GetShape() == ID_SHAPE_RECTANGLE &&
        TerrainOfTool(m_editing.GetCurTool(), m_editing.GetShade(), m_editing.GetPattern(),
                      paint)) {
        const QPoint end(m_ptCursor.x() / kCellPixels, m_ptCursor.y() / kCellPixels);
        PaintRectangle(m_doc, {m_ptStrokeCell.x(), m_ptStrokeCell.y()}, {end.x(), end.y()},
                       paint.code, paint.rule);
        // The frame goes back to the brush's.
        InvalidateMapRect(m_rcCursor);
        m_rcCursor =
            CursorRectOf(m_editing.GetCurTool(), m_ptCursor.x(), m_ptCursor.y(), m_rcCursor);
        InvalidateMapRect(m_rcCursor);
    }
    m_bStroke = false;
    m_bHasStrokeCell = false;
    m_doc.EndStroke();
}

void CKromeditView::TimerHandler(void* owner, unsigned id) {
    static_cast<CKromeditView*>(owner)->OnTimer(id);
}

void CKromeditView::OnTimer(unsigned id) {
    if (id != ID_TIMER_SCROLL)
        return;
    const QRect client = ClientRect();
    const Rect r(kCellPixels, kCellPixels, client.width() - kCellPixels,
                 client.height() - kCellPixels);
    if (m_ptMouse.x() < r.left)
        SendScrollMessage(Qt::Horizontal, QAbstractSlider::SliderSingleStepSub);
    else if (m_ptMouse.x() > r.right)
        SendScrollMessage(Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd);
    if (m_ptMouse.y() < r.top)
        SendScrollMessage(Qt::Vertical, QAbstractSlider::SliderSingleStepSub);
    else if (m_ptMouse.y() > r.bottom)
        SendScrollMessage(Qt::Vertical, QAbstractSlider::SliderSingleStepAdd);
    if (!r.Contains(m_ptMouse.x(), m_ptMouse.y()))
        OnMouseMove(m_ptMouse);
}

void CKromeditView::keyPressEvent(QKeyEvent* event) {
    // Only the arrows of the cursor block scroll; Qt marks the keypad's with KeypadModifier.
    if (!(event->modifiers() & Qt::KeypadModifier)) {
        switch (event->key()) {
        case Qt::Key_Left:
            SendScrollMessage(Qt::Horizontal, QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            SendScrollMessage(Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Up:
            SendScrollMessage(Qt::Vertical, QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            SendScrollMessage(Qt::Vertical, QAbstractSlider::SliderSingleStepAdd);
            break;
        default:
            break;
        }
    }
    CScrollViewBase::keyPressEvent(event);
}
