#include "app/DocumentCommands.h"

#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"

bool CDocumentCommands::HasCommand(unsigned id) const {
    return id == ID_FILE_CLOSE || id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS ||
           id == ID_PLAYER_TYPES;
}

bool CDocumentCommands::OnCommand(unsigned id) {
    CKromeditDoc& doc = m_frame.GetDocument();
    switch (id) {
    case ID_FILE_CLOSE:
        // The frame's close asks to save and closes the document with all its windows.
        m_frame.close();
        return true;
    case ID_FILE_SAVE:
        m_app.DocManager().DoFileSave(doc);
        return true;
    case ID_FILE_SAVE_AS:
        m_app.DocManager().DoSave(doc, true);
        return true;
    case ID_PLAYER_TYPES:
        doc.OnPlayerTypes();
        return true;
    default:
        return false;
    }
}

CCmdTarget* DocumentCommandsOf(CChildFrame& frame) {
    return frame.DocumentTarget();
}
