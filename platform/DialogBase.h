#pragma once
// Modal dialogs with a data exchange step: the members go into the controls just before the
// dialog shows, and come back out of them only when the user presses OK.
#include <QDialog>
#include <vector>

class QAbstractButton;

// What DoModal returns: the button that closed the dialog.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Radio buttons that check themselves when clicked and uncheck the others of their group. Unlike
// a Qt exclusive group, where Tab stops only at the checked button, each of them is a tab stop;
// the arrow keys move to the previous or next button of the group and check it.
class CRadioGroup : public QObject {
    Q_OBJECT
public:
    explicit CRadioGroup(QObject* parent = nullptr);
    void Add(QAbstractButton* button);
    QAbstractButton* Button(int index) const;
    // -1 when none is checked.
    int CheckedIndex() const;
    // Checks that button alone; an index outside the group unchecks them all.
    void Check(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QAbstractButton*> m_buttons;
};

class CDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit CDialogBase(QWidget* parent = nullptr);

    // Runs the dialog modally: DoDataExchange(false), then the dialog until it closes. kIdOk
    // after OK (with DoDataExchange(true) done), kIdCancel after Cancel, Escape or the close box.
    int DoModal();

    // OK: reads the controls into the members, then closes with kIdOk.
    void accept() override;

    // Pixels for dialog units of the dialog's font: a quarter of its average character width
    // across, an eighth of its height down.
    int DialogUnitsX(int units) const;
    int DialogUnitsY(int units) const;

protected:
    // save false: members to controls; save true: controls to members.
    virtual void DoDataExchange(bool save);

    // A group of radio buttons and the index of its checked button: opening checks button
    // `value` and unchecks the others (all of them for an index outside the group); saving
    // gives the checked button's index, -1 when none is checked.
    static void ExchangeRadio(bool save, CRadioGroup& group, int& value);
};
