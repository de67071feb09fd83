#include "view/EditCommands.h"

#include "document/CommandIds.h"
#include "document/KromeditDoc.h"

void OwnerCommand(CKromeditDoc& doc, unsigned id, unsigned& currentOwner) {
    if (id < ID_OWNER_FIRST || id > ID_OWNER_LAST)
        return;
    if (doc.CountSelected(nullptr) >= 1)
        doc.SetOwnerOfSelected(int(id - ID_OWNER_FIRST));
    else
        currentOwner = id;
}

void DeleteCommand(CKromeditDoc& doc) {
    if (doc.CountSelected(nullptr) >= 1)
        doc.DeleteSelected();
}

void UndoCommand(CKromeditDoc& doc) {
    if (!doc.m_bCanUndo)
        return;
    doc.RestoreUndo();
    doc.UpdateAllViews(nullptr, 0, nullptr);
}
