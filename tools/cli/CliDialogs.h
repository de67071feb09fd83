#pragma once
// The document's dialogs answered from the command line.
#include "interface/DocumentDialogs.h"

// New Map with a size given beforehand.
class CFixedSizeNewMapDialog : public INewMapDialog {
public:
    explicit CFixedSizeNewMapDialog(int size) : m_nSize(size) {}
    bool Run(int& width, int& height) override;

private:
    int m_nSize;
};

// Player Types that changes one player's side and leaves the others as shown.
class COnePlayerSideDialog : public IPlayerTypesDialog {
public:
    // player 0..7; race 0 Human, 1 Orc.
    COnePlayerSideDialog(int player, int race) : m_nPlayer(player), m_nRace(race) {}
    bool Run(int race[8]) override;

private:
    int m_nPlayer;
    int m_nRace;
};
