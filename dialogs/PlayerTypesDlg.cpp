#include "dialogs/PlayerTypesDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/DialogLayout.h"

CPlayerTypesDlg::CPlayerTypesDlg(QWidget* parent) : CDialogBase(parent) {
    setWindowTitle(QStringLiteral("Player Types"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(DialogUnitsX(6));
    grid->setVerticalSpacing(DialogUnitsY(5));
    std::vector<QWidget*> tabOrder;
    for (int player = 0; player < kPlayers; ++player) {
        grid->addWidget(new QLabel(QStringLiteral("Player %1:").arg(player + 1), this), player, 0);
        m_pRows[player] = new CRadioGroup(this);
        const QString texts[] = {QStringLiteral("Human"), QStringLiteral("Orc")};
        for (int race = 0; race < 2; ++race) {
            auto* button = new QRadioButton(texts[race], this);
            m_pRows[player]->Add(button);
            grid->addWidget(button, player, race + 1);
            tabOrder.push_back(button);
        }
    }

    auto* buttons = new CDialogButtonColumn(*this);
    QPushButton* ok = buttons->AddOk(QStringLiteral("OK"));
    QPushButton* cancel = buttons->AddCancel(QStringLiteral("Cancel"));
    tabOrder.push_back(ok);
    tabOrder.push_back(cancel);

    auto* layout = new QHBoxLayout(this);
    SetDialogMargins(*this, *layout);
    layout->addLayout(grid);
    layout->addSpacing(DialogUnitsX(20));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabOrder(tabOrder);
}

bool CPlayerTypesDlg::Run(int race[kPlayers]) {
    for (int i = 0; i < kPlayers; ++i)
        m_nRace[i] = race[i];
    if (DoModal() == kIdCancel)
        return false;
    for (int i = 0; i < kPlayers; ++i)
        if (m_nRace[i] != -1)
            race[i] = m_nRace[i];
    return true;
}

QRadioButton* CPlayerTypesDlg::RaceButton(int player, int race) const {
    return static_cast<QRadioButton*>(m_pRows[player]->Button(race));
}

void CPlayerTypesDlg::DoDataExchange(bool save) {
    for (int i = 0; i < kPlayers; ++i) {
        int race = m_nRace[i];
        ExchangeRadio(save, *m_pRows[i], race);
        m_nRace[i] = race;
    }
}
