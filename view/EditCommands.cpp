#include "view/EditCommands.h"

#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "view/CommandRules.h"

namespace {

// Delete and Undo read only the document.
bool Enabled(const CKromeditDoc& doc, unsigned id) {
    return IsMapCommandEnabled(doc, DefaultEditingState(), id);
}

} // namespace

void OwnerCommand(CKromeditDoc& doc, unsigned id, unsigned& currentOwner) {
    if (id < ID_OWNER_FIRST || id > ID_OWNER_LAST)
        return;
    if (doc.CountSelected(nullptr) >= 1)
        doc.SetOwnerOfSelected(int(id - ID_OWNER_FIRST));
    else
        currentOwner = id;
}

void DeleteCommand(CKromeditDoc& doc) {
    if (Enabled(doc, ID_EDIT_DELETE))
        doc.DeleteSelected();
}

void UndoCommand(CKromeditDoc& doc) {
    if (!Enabled(doc, ID_EDIT_UNDO))
        return;
    if (doc.KeepsHistory()) {
        doc.Undo();
        return;
    }
    doc.RestoreUndo();
    doc.UpdateAllViews(nullptr, 0, nullptr);
}

void RedoCommand(CKromeditDoc& doc) {
    if (Enabled(doc, ID_EDIT_REDO))
        doc.Redo();
}

void ShadeCommand(EditingState& edit, unsigned id) {
    if (id == ID_SHADE_LIGHT || id == ID_SHADE_DARK)
        edit.m_nShade = id;
}

void PatternCommand(EditingState& edit, unsigned id) {
    if (id >= ID_PATTERN_CLEAN && id <= ID_PATTERN_RANDOM)
        edit.m_nPattern = id;
}

void ToolCommand(CKromeditDoc& doc, EditingState& edit, unsigned id) {
    const unsigned current = edit.m_nCurTool;
    const bool redraw =
        edit.m_bOilView == 0 && id != current && (id == ID_TOOL_OIL || current == ID_TOOL_OIL);
    const bool deselect =
        id != current && current == ID_TOOL_GRAB && doc.CountSelected(nullptr) >= 1;
    edit.m_nCurTool = id;
    if (deselect)
        doc.DeselectAll();
    if (redraw)
        doc.UpdateAllViews(nullptr, 0, nullptr);
}

void ViewOilCommand(CKromeditDoc& doc, EditingState& edit) {
    edit.m_bOilView = edit.m_bOilView == 0 ? 1 : 0;
    doc.UpdateAllViews(nullptr, 0, nullptr);
}
