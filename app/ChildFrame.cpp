#include "app/ChildFrame.h"

#include <QCloseEvent>

#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "document/Palette.h"
#include "interface/CommandIds.h"
#include "platform/Splitter.h"
#include "view/EditCommands.h"
#include "view/KromeditView.h"

namespace {

bool IsToolId(unsigned id) {
    return (id >= ID_TOOL_GRAB && id <= ID_TOOL_ORC_WALL) ||
           (id >= ID_UNIT_FIRST && id <= ID_TOOL_OIL);
}

} // namespace

CChildFrame::CChildFrame(CKromeditApp& app, CKromeditDoc& doc, QWidget* parent)
    : QMdiSubWindow(parent), EditingState(DefaultEditingState()), m_app(app), m_doc(doc),
      m_timers(
          this, [](void* owner, unsigned id) { static_cast<CChildFrame*>(owner)->OnTimer(id); },
          this),
      m_documentCommands(app, *this) {}

// The mini-map goes with this window (it watches it); the splitter's views go before the
// document, which outlives this window.
CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient() {
    CMainFrame* main = m_app.GetMainWnd();
    m_wndSplitter = CKromeditView::CreateSplitter(this, m_doc, *this, main);
    if (!m_wndSplitter)
        return false;
    setWidget(m_wndSplitter);
    // A mini-map that cannot be made leaves the window without one; Mini Map then only
    // toggles its check mark.
    m_pMiniFrame = CKromeditMiniFrameWnd::CreateMiniMap(m_doc, *this, *this, *main);
    return true;
}

CKromeditView* CChildFrame::GetActiveView() const {
    return m_wndSplitter ? qobject_cast<CKromeditView*>(m_wndSplitter->GetActivePane()) : nullptr;
}

bool CChildFrame::HasCommand(unsigned id) const {
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_EDIT_DELETE:
    case ID_VIEW_ANIMATE:
    case ID_VIEW_MINIMAP:
    case ID_VIEW_OIL:
    case ID_SHADE_LIGHT:
    case ID_SHADE_DARK:
    case ID_PATTERN_CLEAN:
    case ID_PATTERN_FILLER:
    case ID_PATTERN_RANDOM:
        return true;
    default:
        return IsToolId(id) || (id >= ID_OWNER_FIRST && id <= ID_OWNER_LAST);
    }
}

bool CChildFrame::OnCommand(unsigned id) {
    if (!HasCommand(id))
        return false;
    if (IsToolId(id)) {
        ToolCommand(m_doc, *this, id);
        return true;
    }
    if (id >= ID_OWNER_FIRST && id <= ID_OWNER_LAST) {
        OwnerCommand(m_doc, id, m_nOwner);
        return true;
    }
    switch (id) {
    case ID_EDIT_UNDO:
        UndoCommand(m_doc);
        break;
    case ID_EDIT_DELETE:
        DeleteCommand(m_doc);
        break;
    case ID_VIEW_ANIMATE:
        OnAnimate();
        break;
    case ID_VIEW_MINIMAP:
        OnMiniMap();
        break;
    case ID_VIEW_OIL:
        ViewOilCommand(m_doc, *this);
        break;
    case ID_SHADE_LIGHT:
    case ID_SHADE_DARK:
        ShadeCommand(*this, id);
        break;
    default:
        PatternCommand(*this, id);
        break;
    }
    return true;
}

bool CChildFrame::OnUpdateCommand(unsigned id, CCmdUI& ui) {
    CommandState state;
    if (!MapCommandState(m_doc, *this, FrameSwitches{m_nAnimTimer != 0, m_bMiniMap != 0}, id,
                         state))
        return false;
    ui.Enable(state.enabled);
    if (state.checked)
        ui.SetCheck(*state.checked);
    // A unit type without a name keeps the item's label from the menu.
    if (state.text)
        ui.SetText(QString::fromLatin1(state.text));
    return true;
}

void CChildFrame::OnAnimate() {
    if (m_nAnimTimer != 0) {
        m_timers.KillTimer(m_nAnimTimer);
        m_nAnimTimer = 0;
    } else {
        m_nAnimTimer = m_timers.SetTimer(ID_TIMER_ANIMATE, 250) ? ID_TIMER_ANIMATE : 0;
    }
}

void CChildFrame::OnMiniMap() {
    m_bMiniMap = m_bMiniMap == 0 ? 1 : 0;
    if (!m_pMiniFrame)
        return;
    m_pMiniFrame->setVisible(m_bMiniMap != 0);
}

void CChildFrame::OnTimer(unsigned id) {
    if (id != ID_TIMER_ANIMATE)
        return;
    CycleColors(m_doc.m_palette, m_doc.m_colorTable);
    // The step renders nothing: the views and the mini-map only present the turned colours.
    CKromeditView::PresentAllViews(m_doc);
    if (m_pMiniFrame)
        m_pMiniFrame->View()->update();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!m_app.DocManager().SaveModified(m_doc)) {
        event->ignore();
        return;
    }
    event->accept();
    m_app.DocManager().CloseDocument(m_doc);
}
