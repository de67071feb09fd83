#include "dialogs/NewMapDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DialogLayout.h"

namespace {

struct SizeChoice {
    const char* text;
    int32_t cells;
};

constexpr SizeChoice kSizes[] = {
    {"&Large (128x128)", 128},
    {"&Medium (96x96)", 96},
    {"&Small (64x64)", 64},
    {"&Extra Small (32x32)", 32},
};

} // namespace

CNewMapDlg::CNewMapDlg(QWidget* parent) : CDialogBase(parent), m_pSizeGroup(new CRadioGroup(this)) {
    setWindowTitle(QStringLiteral("New Map"));

    auto* group = new QGroupBox(QStringLiteral("Map Size"), this);
    auto* column = new QVBoxLayout(group);
    column->setSpacing(DialogUnitsY(5));
    for (const SizeChoice& size : kSizes) {
        auto* button = new QRadioButton(QString::fromLatin1(size.text), group);
        m_pSizeGroup->Add(button);
        column->addWidget(button);
    }

    auto* buttons = new CDialogButtonColumn(*this);
    QPushButton* ok = buttons->AddOk(QStringLiteral("&OK"));
    QPushButton* cancel = buttons->AddCancel(QStringLiteral("&Cancel"));

    auto* layout = new QHBoxLayout(this);
    SetDialogMargins(*this, *layout);
    layout->addWidget(group, 0, Qt::AlignTop);
    layout->addSpacing(DialogUnitsX(34));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabOrder({SizeButton(0), SizeButton(1), SizeButton(2), SizeButton(3), ok, cancel});
}

bool CNewMapDlg::Run(int& width, int& height) {
    m_nSizeIndex = 0;
    m_nNewWidth = m_nNewHeight = kSizes[0].cells;
    if (DoModal() == kIdCancel)
        return false;
    width = m_nNewWidth;
    height = m_nNewHeight;
    return true;
}

QRadioButton* CNewMapDlg::SizeButton(int index) const {
    return static_cast<QRadioButton*>(m_pSizeGroup->Button(index));
}

void CNewMapDlg::DoDataExchange(bool save) {
    int index = m_nSizeIndex;
    ExchangeRadio(save, *m_pSizeGroup, index);
    m_nSizeIndex = index;
    if (!save)
        return;
    // No size checked keeps the size as it was.
    if (m_nSizeIndex >= 0 && m_nSizeIndex < int(std::size(kSizes)))
        m_nNewWidth = m_nNewHeight = kSizes[m_nSizeIndex].cells;
}
