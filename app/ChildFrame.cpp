/*
 * Ties one open map to its views, its editing state, its check runner and its commands. Commands
 * come in through the table of GetCommandMap; MapRules sets the look of their menu items, and most
 * handlers hand the work to shared command functions with the document or this window as the state
 * to act on. The window is made in two steps: the constructor only stores references, and
 * OnCreateClient then makes the splitter, the mini-map and the link to document updates. Until
 * that second step there is no active view, so the handlers test for one.
 */
#include "app/ChildFrame.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>
#include <cerrno>
#include <memory>

#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "document/Palette.h"
#include "interface/CommandIds.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/Splitter.h"
#include "tools/cli/MapImage.h"
#include "view/EditCommands.h"
#include "view/KromeditView.h"
#include "view/ToolRules.h"
#include "view/UnitClipboard.h"

CChildFrame::CChildFrame(CKromeditApp& app, CKromeditDoc& doc, QWidget* parent)
    : QMdiSubWindow(parent), EditingState(DefaultEditingState()), m_app(app), m_doc(doc),
      m_timers(
          this, [](void* owner, unsigned id) { static_cast<CChildFrame*>(owner)->OnTimer(id); },
          this),
      m_documentCommands(app, *this) {
    // Set before OnCreateClient adds the watch to the document's views, so OnUpdate never meets a
    // null frame.
    m_checkWatch.frame = this;
}

void CChildFrame::CheckWatch::OnUpdate(CViewBase*, long, const Rect*) {
    // The runner is made stale before the signal goes out, because the check list reads its state
    // while handling MapChanged. The arguments are ignored: an update of any kind counts as a
    // change.
    frame->m_checkRunner.Invalidate();
    emit frame->MapChanged();
}

// The mini-map goes with this window (it watches it); the splitter's views go before the
// document, which outlives this window.
CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient() {
    CMainFrame* main = m_app.GetMainWnd();
    m_pSplitter = CKromeditView::CreateSplitter(this, m_doc, *this, main);
    if (!m_pSplitter)
        return false;
    setWidget(m_pSplitter);
    // A mini-map that cannot be made leaves the window without one; Mini Map then only
    // toggles its check mark.
    m_pMiniFrame = CKromeditMiniFrameWnd::CreateMiniMap(m_doc, *this, *this, *main);
    // Last of the document's views: the first is the one whose window is maximized.
    m_doc.AddView(&m_checkWatch);
    return true;
}

void CChildFrame::SetTitle(const QString& title) {
    if (m_bTitleShown) {
        setWindowTitle(title);
        return;
    }
    // Titles given before the window is shown replace one another; only the last one is kept.
    m_strPendingTitle = title;
    m_bTitlePending = true;
}

// The result tells the caller whether the title changed just now, so that the main window is
// brought up to date only then. Later titles go straight to the window.
bool CChildFrame::ShowTitle() {
    m_bTitleShown = true;
    if (!m_bTitlePending)
        return false;
    m_bTitlePending = false;
    setWindowTitle(m_strPendingTitle);
    return true;
}

CKromeditView* CChildFrame::GetActiveView() const {
    return m_pSplitter ? qobject_cast<CKromeditView*>(m_pSplitter->GetActivePane()) : nullptr;
}

// The table is built at the first call and shared by all map windows, since its entries bind
// member functions of the class and not one window.
const CCommandMap& CChildFrame::GetCommandMap() const {
#define CMD_MAP_WINDOW(id, handler, rule, ...)                                                     \
    CCommandEntry::Bind<&CChildFrame::handler, &CChildFrame::rule>(id),
    static const CCommandMap map{
#include "res/Commands.def"
    };
    return map;
}

void CChildFrame::MapRules(CCmdUI& ui) {
    CommandState state;
    // These three switches are kept outside EditingState, so the rules get them separately.
    const FrameSwitches switches{m_nAnimTimer != 0, m_bMiniMap != 0,
                                 m_app.Settings().m_bUnitClipboard};
    // A command that the rules do not know keeps its item as it is.
    if (!MapCommandState(m_doc, *this, switches, ui.m_nID, state))
        return;
    ui.Enable(state.enabled);
    // An empty value means a command without a check mark, which differs from one that is
    // unchecked.
    if (state.checked)
        ui.SetCheck(*state.checked);
    // A unit type without a name keeps the item's label from the menu.
    if (state.text)
        ui.SetLatin1Text(state.text);
}

void CChildFrame::OnTool(unsigned id) {
    ToolCommand(m_doc, *this, id);
    // The cursor frame takes the new tool's shape and colour at once, not at the next cell.
    if (!m_pSplitter)
        return;
    for (int row = 0; row < m_pSplitter->GetRowCount(); ++row)
        for (int col = 0; col < m_pSplitter->GetColumnCount(); ++col)
            if (auto* view = qobject_cast<CKromeditView*>(m_pSplitter->GetPane(row, col)))
                view->TrackCursor();
}

void CChildFrame::OnOwner(unsigned id) {
    OwnerCommand(m_doc, id, m_nOwner);
}

void CChildFrame::OnShade(unsigned id) {
    ShadeCommand(*this, id);
}

void CChildFrame::OnPattern(unsigned id) {
    PatternCommand(*this, id);
}

void CChildFrame::OnEditUndo() {
    UndoCommand(m_doc);
}

void CChildFrame::OnEditRedo() {
    RedoCommand(m_doc);
}

bool CChildFrame::GetSmoothStrokes() const {
    return m_app.Settings().m_bSmoothStrokes;
}

bool CChildFrame::CopyUnits() {
    int copied = 0;
    const std::string text = CopySelectedUnits(m_doc, &copied);
    // With nothing copied the clipboard keeps what it held.
    if (copied == 0)
        return false;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    return true;
}

void CChildFrame::OnEditCopy() {
    if (m_app.Settings().m_bUnitClipboard)
        CopyUnits();
}

void CChildFrame::OnEditCut() {
    // The order protects the units: they are deleted only once their copy is on the clipboard.
    if (m_app.Settings().m_bUnitClipboard && CopyUnits())
        DeleteCommand(m_doc);
}

void CChildFrame::OnEditPaste() {
    if (!m_app.Settings().m_bUnitClipboard)
        return;
    std::vector<ClipUnit> units;
    if (!ParseUnitClipboard(QGuiApplication::clipboard()->text().toStdString(), units)) {
        ShowMessageBox(QStringLiteral("The Clipboard holds no units to paste."), QMessageBox::Ok,
                       QMessageBox::Information);
        return;
    }
    // At the cell under the pointer, or the view's top-left cell before the pointer came.
    int x = 0, y = 0;
    if (CKromeditView* view = GetActiveView()) {
        // A negative x means that the pointer has not been over the view yet.
        const QPoint at = view->GetCursorPosition().x() >= 0 ? view->GetCursorPosition()
                                                             : view->ToMapPoint(QPoint(0, 0));
        // Whole division turns map pixels into a cell: with cells of 32 pixels, the point 100, 70
        // lies in cell 3, 2.
        x = at.x() / kCellPixels;
        y = at.y() / kCellPixels;
    }
    const PasteResult result = PasteUnits(m_doc, units, x, y);
    if (CMainFrame* main = m_app.GetMainWnd())
        main->SetStatusPaneText(0, PasteReport(result));
}

void CChildFrame::OnBrushSize(unsigned id) {
    // This is the command's id, not a size in cells; GetBrushSize converts it through BrushSizeOf.
    m_nBrushSize = id;
}

void CChildFrame::OnShape(unsigned id) {
    m_nShape = id;
}

void CChildFrame::OnEditDelete() {
    DeleteCommand(m_doc);
}

void CChildFrame::OnViewOil() {
    ViewOilCommand(m_doc, *this);
}

void CChildFrame::OnViewPassability() {
    m_bPassabilityView = m_bPassabilityView == 0 ? 1 : 0;
    m_doc.UpdateAllViews(nullptr, 0, nullptr);
}

void CChildFrame::OnUpdateViewPassability(CCmdUI& ui) {
    ui.SetCheck(m_bPassabilityView != 0);
}

void CChildFrame::OnFileExportPicture() {
    QFileDialog dialog(this, QStringLiteral("Export Picture"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    const QString map = QStringLiteral("Map Picture (*.png)");
    const QString mini = QStringLiteral("Mini-Map Picture (*.png)");
    dialog.setNameFilters({map, mini});
    const QFileInfo title(QString::fromStdString(m_doc.GetPathName()));
    // A map never saved gets no suggested name. Only the last extension is replaced, so "a.b.vv4"
    // suggests "a.b.png".
    if (!m_doc.GetPathName().empty())
        dialog.selectFile(title.completeBaseName() + QStringLiteral(".png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen filter, not the file name, decides which picture is written.
    ExportPicture(dialog.selectedFiles().front().toStdString(),
                  dialog.selectedNameFilter() == mini ? PictureKind::MiniMap : PictureKind::Map);
}

// The picture goes through the safe writer, which needs Open first and then either Commit or
// Abandon. A failed Open and a failed Commit both fall through to the one message at the end, with
// the writer's reason.
bool CChildFrame::ExportPicture(const std::string& path, PictureKind kind) {
    CSafeFileWriter out;
    int error = 0;
    if (out.Open(path)) {
        if (kind == PictureKind::MiniMap) {
            error = WriteMiniMapImage(out.Stream(), m_doc);
        } else {
            MapImageOptions options;
            options.oil = ShowsOilOverlay(m_nCurTool, m_bOilView != 0);
            options.passability = m_bPassabilityView != 0;
            std::unique_ptr<QProgressDialog> progress;
            // One side above 128 is enough: a map of 200 by 64 cells gets the dialog, one of 128
            // by 128 does not. The dialog counts pixel rows, hence the height times kCellPixels.
            if (m_doc.m_nWidth > 128 || m_doc.m_nHeight > 128) {
                progress = std::make_unique<QProgressDialog>(
                    QStringLiteral("Exporting the picture..."), QStringLiteral("Cancel"), 0,
                    m_doc.m_nHeight * kCellPixels, this);
                progress->setWindowTitle(MessageBoxCaption());
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(0);
                progress->setValue(0);
                // Processing events here is what lets a click on Cancel arrive during the export.
                // Returning false asks the writer to stop, which comes back as ECANCELED. The
                // reference to progress stays valid because the writer runs inside this block.
                options.onBand = [&progress](int done, int) {
                    progress->setValue(done);
                    QCoreApplication::processEvents();
                    return !progress->wasCanceled();
                };
            }
            error = WriteMapImage(out.Stream(), m_doc, options);
        }
        // The user asked for this end, so no message follows.
        if (error == ECANCELED) {
            out.Abandon();
            return false;
        }
        if (out.Commit(error))
            return true;
    }
    ShowMessageBox(QStringLiteral("Cannot export the picture to %1:\n%2")
                       .arg(QString::fromStdString(path), QString::fromStdString(out.Reason())));
    return false;
}

void CChildFrame::OnAnimate() {
    // The timer's id doubles as the on/off state that MapRules reads, so it must return to 0 when
    // the timer is killed.
    if (m_nAnimTimer != 0) {
        m_timers.KillTimer(m_nAnimTimer);
        m_nAnimTimer = 0;
    } else {
        // A timer that cannot be set leaves 0, and the command then does not appear switched on.
        // The interval gives four colour steps a second.
        m_nAnimTimer = m_timers.SetTimer(ID_TIMER_ANIMATE, 250) ? ID_TIMER_ANIMATE : 0;
    }
}

void CChildFrame::OnMiniMap() {
    m_bMiniMap = m_bMiniMap == 0 ? 1 : 0;
    if (!m_pMiniFrame)
        return;
    m_pMiniFrame->setVisible(m_bMiniMap != 0);
}

bool CChildFrame::MiniMapMovesView() const {
    return m_app.Settings().m_bMiniMapMovesView;
}

void CChildFrame::CentreViewOn(int cellX, int cellY) {
    if (CKromeditView* view = GetActiveView())
        view->CentreOnCell(cellX, cellY);
}

bool CChildFrame::ViewOnMiniMap(Rect& cells) const {
    const CKromeditView* view = GetActiveView();
    // On false, cells is left untouched.
    if (!view || !m_app.Settings().m_bMiniMapShowsView)
        return false;
    cells = view->VisibleCells();
    return true;
}

void CChildFrame::OnTimer(unsigned id) {
    if (id != ID_TIMER_ANIMATE)
        return;
    CycleColors(m_doc.m_palette, m_doc.m_colorTable);
    // The step renders nothing: the views and the mini-map only present the turned colours.
    CKromeditView::PresentAllViews(m_doc);
    // The pointer turns null by itself if the mini-map is destroyed first.
    if (m_pMiniFrame)
        m_pMiniFrame->View()->update();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // False keeps the window and its document open.
    if (!m_app.DocManager().SaveModified(m_doc)) {
        event->ignore();
        return;
    }
    event->accept();
    // The template's DestroyFrame removes a window with deleteLater, so this one still exists when
    // the event handler returns.
    m_app.DocManager().CloseDocument(m_doc);
}
