#pragma once
// The update rules of the map window's commands: which are enabled, which checked, which
// relabelled, from the document and the editing state. The editor's menus and toolbar (the
// MapRules rows of res/Commands.def) and the command-line tool read the same rules.
#include <cstdint>
#include <optional>

#include "interface/CommandIds.h"

class CKromeditDoc;

// The editing state of one map window, as the command identifiers that set it.
struct EditingState {
    unsigned m_nShade;
    unsigned m_nPattern;
    unsigned m_nCurTool;
    unsigned m_nOwner;
    uint32_t m_bOilView;
    // Beyond the 0.5 editor: the terrain tools' brush and shape (Tools > Brush Size, Shape).
    unsigned m_nBrushSize = ID_BRUSH_SIZE_1;
    unsigned m_nShape = ID_SHAPE_POINT;
};

// The brush's cells across for a Brush Size command; 1 for any other identifier.
int BrushSizeOf(unsigned id);

// What a new map window starts with: Light, Clean, Water, Player 1, View Oil on.
EditingState DefaultEditingState();

// The map window's switches that are not editing state but drive check marks.
struct FrameSwitches {
    bool animating = false;
    bool miniMap = false;
    // The Units on the clipboard setting: Cut, Copy and Paste are disabled without it.
    bool unitClipboard = false;
};

struct CommandState {
    bool enabled = true;
    // Empty: the check mark stays as it was.
    std::optional<bool> checked;
    // Non-null: the item's new label (the game's unit name, alive for the whole run).
    const char* text = nullptr;
};

// The rule of a command of the map window; false when the table has none for id, in which case
// the command's handlers decide.
bool MapCommandState(const CKromeditDoc& doc, const EditingState& edit, const FrameSwitches& sw,
                     unsigned id, CommandState& out);

// The commands that no state of the program enables: the rows of the command table whose rule is
// Disabled (printing, help, the clipboard).
bool IsAlwaysDisabled(unsigned id);

// True when the table has a rule for id and that rule enables it now.
bool IsMapCommandEnabled(const CKromeditDoc& doc, const EditingState& edit, unsigned id);
