#pragma once
// The map window's commands on its document, as the editor runs them: a disabled command does
// nothing.
class CKromeditDoc;

// Player n's command (33200 + n): re-owns the selection when units are selected, otherwise makes
// it the current owner.
void OwnerCommand(CKromeditDoc& doc, unsigned id, unsigned& currentOwner);
// Edit > Delete, enabled while units are selected.
void DeleteCommand(CKromeditDoc& doc);
// Edit > Undo, enabled while the document can undo: the tiles go back, the whole map is redrawn.
void UndoCommand(CKromeditDoc& doc);
