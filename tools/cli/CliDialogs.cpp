/*
 * Fills in the caller's size or race array from values fixed at construction.
 */
#include "tools/cli/CliDialogs.h"

bool CFixedSizeNewMapDialog::Run(int& width, int& height) {
    width = height = m_nSize;
    return true;
}

bool COnePlayerSideDialog::Run(int race[8]) {
    if (m_nPlayer < 0 || m_nPlayer >= 8)
        return false;
    race[m_nPlayer] = m_nRace;
    return true;
}
