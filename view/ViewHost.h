#pragma once
// What a map view reads from the windows around it, at the moment of use: the editing state of
// the map window that holds it, and the main window's status line. The desktop shell's
// CChildFrame and CMainFrame implement these; tests give a small host of their own.
#include <string>

#include "interface/CommandIds.h"

class IEditingStateHost {
public:
    virtual ~IEditingStateHost() = default;
    virtual unsigned GetCurTool() const = 0; // m_nCurTool
    virtual unsigned GetShade() const = 0;   // m_nShade, 32900 or 32901
    virtual unsigned GetPattern() const = 0; // m_nPattern, 32902..32904
    virtual unsigned GetOwner() const = 0;   // m_nOwner, 33200..33207
    virtual bool GetOilView() const = 0;     // m_bOilView
    // View > Passability: each cell tinted by what may stand there. Off unless a host has it.
    virtual bool GetPassabilityView() const { return false; }
    // Beyond the 0.5 editor; the defaults are its behaviour.
    virtual int GetBrushSize() const { return 1; }               // 1, 2, 3 or 5 cells square
    virtual unsigned GetShape() const { return ID_SHAPE_POINT; } // ID_SHAPE_*
    virtual bool GetSmoothStrokes() const { return false; }
};

class IStatusPaneHost {
public:
    virtual ~IStatusPaneHost() = default;
    // Sets the pane's text and has it redrawn; pane 1 shows the pointer's cell.
    virtual void SetStatusPaneText(int pane, const std::string& text) = 0;
};
