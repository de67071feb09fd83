#pragma once
// The commands of the route's first two places: the active map view's (printing, Split, the
// panes) and its document's (Close, Save, Save As, Player Types).
#include "platform/CommandRouting.h"

class CChildFrame;
class CKromeditApp;

class CDocumentCommands : public CCmdTarget {
public:
    CDocumentCommands(CKromeditApp& app, CChildFrame& frame) : m_app(app), m_frame(frame) {}
    bool OnCommand(unsigned id) override;
    bool HasCommand(unsigned id) const override;

private:
    CKromeditApp& m_app;
    CChildFrame& m_frame;
};

class CViewCommands : public CCmdTarget {
public:
    explicit CViewCommands(CChildFrame& frame) : m_frame(frame) {}
    bool OnCommand(unsigned id) override;
    bool HasCommand(unsigned id) const override;

private:
    CChildFrame& m_frame;
};

CCmdTarget* DocumentCommandsOf(CChildFrame& frame);
CCmdTarget* ViewCommandsOf(CChildFrame& frame);
