#pragma once
// The arrangement the three dialogs share, measured in dialog units of their font.
#include <QVBoxLayout>
#include <vector>

class CDialogBase;
class QPushButton;

// The push buttons at a dialog's top right, one under the other.
class CDialogButtonColumn : public QVBoxLayout {
public:
    explicit CDialogButtonColumn(CDialogBase& dialog, int widthUnits = 50);
    // The default button, which accepts the dialog.
    QPushButton* AddOk(const QString& text);
    QPushButton* AddCancel(const QString& text);

private:
    QPushButton* Add(const QString& text);

    CDialogBase& m_dialog;
    int m_nWidthUnits;
};

void SetDialogMargins(const CDialogBase& dialog, QLayout& layout);
// Tab moves through the widgets in this order, and back.
void SetTabOrder(const std::vector<QWidget*>& order);
