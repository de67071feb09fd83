#include "dialogs/AboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogLayout.h"
#include "dialogs/ProgramIconImage.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogBase(parent) {
    setWindowTitle(QStringLiteral("About Kromhold Editor"));

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIconPixmap(32));
    auto* iconColumn = new QVBoxLayout;
    iconColumn->addSpacing(DialogUnitsY(7));
    iconColumn->addWidget(icon);
    iconColumn->addStretch(1);

    auto* version = new QLabel(QStringLiteral("Kromhold Editor Version 0.5 Alpha"), this);
    auto* notice = new QLabel(
        QStringLiteral("This is a pre-release alpha version for magazine preview only!"), this);
    notice->setWordWrap(true);
    notice->setFixedWidth(DialogUnitsX(135));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(version);
    texts->addSpacing(DialogUnitsY(27));
    texts->addWidget(notice);
    texts->addStretch(1);

    auto* buttons = new CDialogButtonColumn(*this, 32);
    QPushButton* ok = buttons->AddOk(QStringLiteral("OK"));
    ok->setFocus();

    auto* layout = new QHBoxLayout(this);
    SetDialogMargins(*this, *layout);
    layout->setSpacing(DialogUnitsX(8));
    layout->addLayout(iconColumn);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
