#pragma once
// The commands of the route's second place: the active map's document's (Close, Save, Save As,
// Player Types). The first place is the map window's active view.
#include "platform/CommandRouting.h"

class CChildFrame;
class CKromeditApp;

class CDocumentCommands : public CCmdTarget {
public:
    CDocumentCommands(CKromeditApp& app, CChildFrame& frame) : m_app(app), m_frame(frame) {}

protected:
    const CCommandMap& GetCommandMap() const override;

private:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    void OnPlayerTypes();

    CKromeditApp& m_app;
    CChildFrame& m_frame;
};
