#pragma once
// The map window: one per open map, holding the map views and the editing state that they read,
// and handling the commands that change that state.
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "app/DocumentCommands.h"
#include "document/MapCheckRunner.h"
#include "minimap/MiniMapFrame.h"
#include "platform/CommandRouting.h"
#include "platform/WindowTimers.h"
#include "view/CommandRules.h"
#include "view/ViewHost.h"

class CKromeditApp;
class CKromeditDoc;
class CKromeditView;
class CSplitter;

class CChildFrame : public QMdiSubWindow,
                    public EditingState,
                    public IEditingStateHost,
                    public IMiniMapParentFrame,
                    public CCmdTarget {
    Q_OBJECT
public:
    CChildFrame(CKromeditApp& app, CKromeditDoc& doc, QWidget* parent = nullptr);

signals:
    // The document changed: the check list's findings are stale.
    void MapChanged();

public:
    ~CChildFrame() override;

    // The splitter with the first map view, then the document's hidden mini-map. Called once the
    // window has its place in the main window, which places the mini-map. False when the views
    // cannot be made.
    bool OnCreateClient();

    // The title the document manager gives. A window not shown yet takes it once shown, in
    // ShowTitle: until then nothing shows it, and Qt would fit it to the title bar at every step
    // of showing the window, a maximised one too, whose title bar is hidden.
    void SetTitle(const QString& title);
    // Called once the window is shown: gives the title kept back, true when there was one.
    bool ShowTitle();

    CKromeditDoc& GetDocument() const { return m_doc; }
    // The pane that has or last had the focus; null before OnCreateClient.
    CKromeditView* GetActiveView() const;
    CKromeditMiniFrameWnd* GetMiniFrame() const { return m_pMiniFrame; }
    const EditingState& Editing() const { return *this; }

    // IEditingStateHost
    unsigned GetCurTool() const override { return m_nCurTool; }
    unsigned GetShade() const override { return m_nShade; }
    unsigned GetPattern() const override { return m_nPattern; }
    unsigned GetOwner() const override { return m_nOwner; }
    bool GetOilView() const override { return m_bOilView != 0; }
    int GetBrushSize() const override { return BrushSizeOf(m_nBrushSize); }
    unsigned GetShape() const override { return m_nShape; }
    bool GetSmoothStrokes() const override;
    bool GetPassabilityView() const override { return m_bPassabilityView != 0; }

    // The map check behind the check list; made stale by every change of the document.
    CMapCheckRunner& CheckRunner() { return m_checkRunner; }

    // File > Export Picture to path, without asking: the whole map at 32 pixels a cell with
    // oil and passability as the map window shows them, or the mini-map. Above 128 cells a
    // progress dialog offers Cancel. A failed or cancelled picture leaves nothing at path; a
    // failure is reported with the path and the reason. True when written.
    enum class PictureKind { Map, MiniMap };
    bool ExportPicture(const std::string& path, PictureKind kind);

    // The route's place after the active view: this map's document's commands.
    CCmdTarget* DocumentTarget() { return &m_documentCommands; }

    void OnAnimate();
    void OnMiniMap() override;
    // The mini-map's click and frame, as the Preferences have them.
    bool MiniMapMovesView() const override;
    void CentreViewOn(int cellX, int cellY) override;
    bool ViewOnMiniMap(Rect& cells) const override;
    void OnTimer(unsigned id);

    CSplitter* m_pSplitter = nullptr;
    unsigned m_nAnimTimer = 0;
    uint32_t m_bMiniMap = 0;
    uint32_t m_bPassabilityView = 0; // View > Passability
    QPointer<CKromeditMiniFrameWnd> m_pMiniFrame;

protected:
    const CCommandMap& GetCommandMap() const override;
    // OnClose: the save prompt, then the document closes with all its windows.
    void closeEvent(QCloseEvent* event) override;

private:
    // The update rule of every command of the map window: the rules of view/CommandRules.
    void MapRules(CCmdUI& ui);
    // Command handlers.
    void OnTool(unsigned id);
    void OnOwner(unsigned id);
    void OnShade(unsigned id);
    void OnPattern(unsigned id);
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnBrushSize(unsigned id);
    void OnShape(unsigned id);
    // Copy: false when nothing could be copied.
    bool CopyUnits();
    void OnEditDelete();
    void OnViewOil();
    void OnViewPassability();
    void OnUpdateViewPassability(CCmdUI& ui);
    void OnFileExportPicture();

    CKromeditApp& m_app;
    CKromeditDoc& m_doc;
    CWindowTimers m_timers;
    CDocumentCommands m_documentCommands;
    // Watches the document for the check list.
    struct CheckWatch : CViewBase {
        CChildFrame* frame = nullptr;
        void OnUpdate(CViewBase*, long, const Rect*) override;
    };
    CheckWatch m_checkWatch;
    CMapCheckRunner m_checkRunner;
    QString m_strPendingTitle;
    bool m_bTitlePending = false;
    bool m_bTitleShown = false;
};
