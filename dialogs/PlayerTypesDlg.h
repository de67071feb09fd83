#pragma once
// Player Types: Human or Orc for each of the eight players.
//
// The document asks it through IPlayerTypesDialog (CKromeditDoc::SetPlayerTypesDialog), as with
// New Map: an asker whose Run makes `CPlayerTypesDlg dialog(mainWindow)` and returns
// dialog.Run(race).
#include <cstdint>

#include "interface/DocumentDialogs.h"
#include "platform/DialogBase.h"

class QRadioButton;

class CPlayerTypesDlg : public CDialogBase, public IPlayerTypesDialog {
    Q_OBJECT
public:
    static constexpr int kPlayers = 8;

    // Per player (entry 0 = Player 1): 0 Human, 1 Orc, -1 when neither is checked.
    int32_t m_nRace[kPlayers] = {};

    explicit CPlayerTypesDlg(QWidget* parent = nullptr);

    // The document's question (CKromeditDoc::SetPlayerTypesDialog): race comes in as the
    // sides; false on Cancel, Escape or the close box. A row the user left with neither
    // button checked (a side other than Human or Orc, from a file) keeps its value.
    bool Run(int race[kPlayers]) override;

    // race 0 Human, 1 Orc; for whoever drives the dialog.
    QRadioButton* RaceButton(int player, int race) const;

protected:
    void DoDataExchange(bool save) override;

private:
    CRadioGroup* m_pRows[kPlayers];
};
