#include "platform/DialogBase.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <algorithm>

#include "platform/AccessibleButtons.h"

namespace {

// The average width of the letters, as dialog units have always been measured. Measuring lays
// the letters out, and a dialog asks for its units many times with one font: the last answer is
// kept (dialogs live on the interface thread).
int AverageCharWidth(const QWidget& widget) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The font by its key: a kept QFont would outlive the application's font caches.
    static QString lastFont;
    static int lastDpi = 0, lastWidth = -1;
    const QString font = widget.font().key();
    const int dpi = widget.logicalDpiX();
    if (lastWidth < 0 || dpi != lastDpi || font != lastFont) {
        lastWidth = (widget.fontMetrics().horizontalAdvance(letters) / 26 + 1) / 2;
        lastFont = font;
        lastDpi = dpi;
    }
    return lastWidth;
}

} // namespace

CDialogBase::CDialogBase(QWidget* parent) : QDialog(parent) {
    // A modal frame with a caption and a close box, nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
}

int CDialogBase::DoModal() {
    DoDataExchange(false);
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CDialogBase::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

void CDialogBase::DoDataExchange(bool) {}

void CDialogBase::ExchangeRadio(bool save, CRadioGroup& group, int& value) {
    if (save)
        value = group.CheckedIndex();
    else
        group.Check(value);
}

CRadioGroup::CRadioGroup(QObject* parent) : QObject(parent) {
    // Not auto-exclusive, yet radio buttons to a screen reader.
    InstallAccessibleButtons();
}

void CRadioGroup::Add(QAbstractButton* button) {
    button->setAutoExclusive(false);
    button->setCheckable(true);
    const int index = int(m_buttons.size());
    m_buttons.push_back(button);
    // A click on the checked button leaves it checked, as with any radio button.
    connect(button, &QAbstractButton::clicked, this, [this, index] { Check(index); });
    button->installEventFilter(this);
}

bool CRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    int step;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return false;
    }
    const auto at = std::find(m_buttons.begin(), m_buttons.end(), watched);
    if (at == m_buttons.end())
        return false;
    const int count = int(m_buttons.size());
    QAbstractButton* next = m_buttons[size_t((int(at - m_buttons.begin()) + step + count) % count)];
    next->setFocus(Qt::TabFocusReason);
    next->click();
    return true;
}

QAbstractButton* CRadioGroup::Button(int index) const {
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

int CRadioGroup::CheckedIndex() const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return int(i);
    return -1;
}

void CRadioGroup::Check(int index) {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(int(i) == index);
}

int CDialogBase::DialogUnitsX(int units) const {
    return (units * AverageCharWidth(*this) + 2) / 4;
}

int CDialogBase::DialogUnitsY(int units) const {
    return (units * fontMetrics().height() + 4) / 8;
}
