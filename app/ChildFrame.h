#pragma once
// The map window: one per open map, holding the map views and the editing state that they read,
// and handling the commands that change that state.
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "app/DocumentCommands.h"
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
    ~CChildFrame() override;

    // The splitter with the first map view, then the document's hidden mini-map. Called once the
    // window has its place in the main window, which places the mini-map. False when the views
    // cannot be made.
    bool OnCreateClient();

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

    // The route's place after the active view: this map's document's commands.
    CCmdTarget* DocumentTarget() { return &m_documentCommands; }

    void OnAnimate();
    void OnMiniMap() override;
    void OnTimer(unsigned id);

    CSplitter* m_pSplitter = nullptr;
    unsigned m_nAnimTimer = 0;
    uint32_t m_bMiniMap = 0;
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

    CKromeditApp& m_app;
    CKromeditDoc& m_doc;
    CWindowTimers m_timers;
    CDocumentCommands m_documentCommands;
};
