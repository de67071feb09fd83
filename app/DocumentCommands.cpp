/*
 * Carries out the file commands and Player Types for the map of one window. The handlers fetch the
 * document from the frame at every call, then pass it to the document manager or call it directly;
 * closing goes through the frame instead.
 */
#include "app/DocumentCommands.h"

#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"

// The table holds member functions, not objects, so one copy serves all map windows.
const CCommandMap& CDocumentCommands::GetCommandMap() const {
#define CMD_DOCUMENT(id, handler, rule, ...)                                                       \
    CCommandEntry::Bind<&CDocumentCommands::handler, &CDocumentCommands::rule>(id),
    static const CCommandMap map{
#include "res/Commands.def"
    };
    return map;
}

void CDocumentCommands::OnFileClose() {
    // The frame's close asks to save and closes the document with all its windows.
    m_frame.close();
}

void CDocumentCommands::OnFileSave() {
    m_app.DocManager().DoFileSave(m_frame.GetDocument());
}

void CDocumentCommands::OnFileSaveAs() {
    m_app.DocManager().DoSave(m_frame.GetDocument(), true);
}

void CDocumentCommands::OnPlayerTypes() {
    m_frame.GetDocument().OnPlayerTypes();
}
