#include "dialogs/DialogLayout.h"

#include <QPushButton>

#include "platform/DialogBase.h"

CDialogButtonColumn::CDialogButtonColumn(CDialogBase& dialog, int widthUnits)
    : m_dialog(dialog), m_nWidthUnits(widthUnits) {
    setSpacing(dialog.DialogUnitsY(3));
    addStretch(1);
}

QPushButton* CDialogButtonColumn::Add(const QString& text) {
    auto* button = new QPushButton(text, &m_dialog);
    button->setMinimumSize(m_dialog.DialogUnitsX(m_nWidthUnits), m_dialog.DialogUnitsY(14));
    // Before the stretch, so the buttons stay at the top.
    insertWidget(count() - 1, button);
    return button;
}

QPushButton* CDialogButtonColumn::AddOk(const QString& text) {
    QPushButton* button = Add(text);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &m_dialog, &CDialogBase::accept);
    return button;
}

QPushButton* CDialogButtonColumn::AddCancel(const QString& text) {
    QPushButton* button = Add(text);
    QObject::connect(button, &QPushButton::clicked, &m_dialog, &CDialogBase::reject);
    return button;
}

void SetDialogMargins(const CDialogBase& dialog, QLayout& layout) {
    layout.setContentsMargins(dialog.DialogUnitsX(10), dialog.DialogUnitsY(6),
                              dialog.DialogUnitsX(7), dialog.DialogUnitsY(7));
}

void SetTabOrder(const std::vector<QWidget*>& order) {
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
