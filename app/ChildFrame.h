#pragma once
// The map window: one per open map, holding the map views and the editing state that they read,
// and handling the commands that change that state.
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "app/DocumentCommands.h"
#include "platform/CommandRouting.h"
#include "platform/WindowTimers.h"
#include "view/CommandRules.h"
#include "view/ViewHost.h"

class CKromeditApp;
class CKromeditDoc;
class CViewBase;

class CChildFrame : public QMdiSubWindow,
                    public EditingState,
                    public IEditingStateHost,
                    public CCmdTarget {
    Q_OBJECT
public:
    CChildFrame(CKromeditApp& app, CKromeditDoc& doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    // The splitter with the first map view, then the document's hidden mini-map. False when the
    // views cannot be made.
    bool OnCreateClient();

    CKromeditDoc& GetDocument() const { return m_doc; }
    // The map view that has the focus, else the first one; null before OnCreateClient.
    CViewBase* GetActiveView() const;
    QWidget* GetMiniFrame() const { return m_pMiniFrame; }
    const EditingState& Editing() const { return *this; }

    // IEditingStateHost
    unsigned GetCurTool() const override { return m_nCurTool; }
    unsigned GetShade() const override { return m_nShade; }
    unsigned GetPattern() const override { return m_nPattern; }
    unsigned GetOwner() const override { return m_nOwner; }
    bool GetOilView() const override { return m_bOilView != 0; }

    // CCmdTarget
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, CCmdUI& ui) override;
    bool HasCommand(unsigned id) const override;

    CCmdTarget* DocumentTarget() { return &m_documentCommands; }
    CCmdTarget* ViewTarget() { return &m_viewCommands; }
    // Split and the panes go to the splitter of map views.
    void OnViewCommand(unsigned id);

    void OnAnimate();
    void OnMiniMap();
    void OnTimer(unsigned id);

    QWidget* m_wndSplitter = nullptr;
    unsigned m_nAnimTimer = 0;
    uint32_t m_bMiniMap = 0;
    QPointer<QWidget> m_pMiniFrame;

protected:
    // OnClose: the save prompt, then the document closes with all its windows.
    void closeEvent(QCloseEvent* event) override;

private:
    CKromeditApp& m_app;
    CKromeditDoc& m_doc;
    CWindowTimers m_timers;
    CDocumentCommands m_documentCommands;
    CViewCommands m_viewCommands;
    std::unique_ptr<CViewBase> m_pPlaceholderView;
};
