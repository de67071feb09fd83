#pragma once
// The map window's commands on its document, as the editor runs them: a command its rule
// disables does nothing.
struct EditingState;
class CKromeditDoc;

// Player n's command (33200 + n): re-owns the selection when units are selected, otherwise makes
// it the current owner.
void OwnerCommand(CKromeditDoc& doc, unsigned id, unsigned& currentOwner);
// Edit > Delete, enabled while units are selected.
void DeleteCommand(CKromeditDoc& doc);
// Edit > Undo, enabled while the document can undo: the tiles go back, the whole map is redrawn.
void UndoCommand(CKromeditDoc& doc);
// Edit > Redo, enabled while the history has a step undone.
void RedoCommand(CKromeditDoc& doc);

// Light/Dark and Clean/Filler/Random, while the current tool offers them.
void ShadeCommand(EditingState& edit, unsigned id);
void PatternCommand(EditingState& edit, unsigned id);
// A tool becomes current. Leaving Grab with units selected deselects them; with View Oil off,
// entering or leaving the Oil tool redraws the map, since the oil layer comes or goes.
void ToolCommand(CKromeditDoc& doc, EditingState& edit, unsigned id);
// View > Oil flips the switch and redraws the map.
void ViewOilCommand(CKromeditDoc& doc, EditingState& edit);
