#include "dialogs/PreferencesDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "dialogs/DialogLayout.h"

CPreferencesDlg::CPreferencesDlg(QWidget* parent) : CDialogBase(parent) {
    setWindowTitle(QStringLiteral("Preferences"));

    // Each row: its control (a number with its label, or a switch), then its explanation
    // indented under it.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(DialogUnitsX(4));
    rows->setVerticalSpacing(DialogUnitsY(2));
    int line = 0;
    for (const SettingRow& row : SettingRows()) {
        const QString text = QString::fromLatin1(row.text);
        QWidget* control = nullptr;
        if (row.kind == SettingKind::Number) {
            auto* label = new QLabel(text, this);
            auto* spin = new QSpinBox(this);
            spin->setRange(row.minimum, row.maximum);
            spin->setAccessibleName(
                QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
            label->setBuddy(spin);
            auto* pair = new QHBoxLayout;
            pair->addWidget(label);
            pair->addWidget(spin);
            pair->addStretch(1);
            rows->addLayout(pair, line++, 0, 1, 2);
            control = spin;
        } else {
            auto* box = new QCheckBox(text, this);
            rows->addWidget(box, line++, 0, 1, 2);
            control = box;
        }
        auto* explanation = new QLabel(QString::fromLatin1(row.explanation), this);
        explanation->setAccessibleDescription(explanation->text());
        control->setAccessibleDescription(explanation->text());
        control->setToolTip(explanation->text());
        rows->addWidget(explanation, line, 1);
        rows->setRowMinimumHeight(line++, explanation->sizeHint().height() + DialogUnitsY(4));
        m_controls.push_back(control);
    }
    rows->setColumnMinimumWidth(0, DialogUnitsX(8));
    rows->setRowStretch(line, 1);

    auto* buttons = new CDialogButtonColumn(*this);
    QPushButton* ok = buttons->AddOk(QStringLiteral("&OK"));
    QPushButton* cancel = buttons->AddCancel(QStringLiteral("&Cancel"));

    auto* layout = new QHBoxLayout(this);
    SetDialogMargins(*this, *layout);
    layout->addLayout(rows);
    layout->addSpacing(DialogUnitsX(12));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    std::vector<QWidget*> order = m_controls;
    order.push_back(ok);
    order.push_back(cancel);
    SetTabOrder(order);
}

bool CPreferencesDlg::Run(EditorSettings& settings) {
    m_settings = settings;
    if (DoModal() != kIdOk)
        return false;
    settings = m_settings;
    return true;
}

void CPreferencesDlg::DoDataExchange(bool save) {
    const auto rows = SettingRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const SettingRow& row = rows[i];
        if (auto* spin = qobject_cast<QSpinBox*>(m_controls[i])) {
            if (save)
                SetSettingValue(row, m_settings, spin->value());
            else
                spin->setValue(SettingValue(row, m_settings));
        } else if (auto* box = qobject_cast<QCheckBox*>(m_controls[i])) {
            if (save)
                SetSettingValue(row, m_settings, box->isChecked() ? 1 : 0);
            else
                box->setChecked(SettingValue(row, m_settings) != 0);
        }
    }
}
