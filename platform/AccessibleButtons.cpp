#include "platform/AccessibleButtons.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QKeySequence>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// A button's text as it reads: "&&" is an ampersand, a single one marks the mnemonic.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 == text.size())
                break;
            ++i;
        }
        plain.append(text[i]);
    }
    return plain;
}

class CAccessibleButton : public QAccessibleWidget {
public:
    enum class Kind { Radio, ToolBar };

    CAccessibleButton(QAbstractButton* button, Kind kind)
        : QAccessibleWidget(button), m_kind(kind) {}

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

    QAccessible::Role role() const override {
        if (m_kind == Kind::Radio)
            return QAccessible::RadioButton;
        // The role Qt gives a toolbar button; a command's button becomes checkable with its
        // first update.
        return Button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* button = Button();
        if (button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        state.pressed = button->isDown();
        return state;
    }

    QString text(QAccessible::Text t) const override {
        const QAbstractButton* button = Button();
        switch (t) {
        case QAccessible::Name: {
            QString name = button->accessibleName();
            if (name.isEmpty() && m_kind == Kind::ToolBar)
                name = button->toolTip();
            if (name.isEmpty())
                name = WithoutMnemonic(button->text());
            return name;
        }
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << (Button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name != pressAction() && name != toggleAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // Exactly what a click does: a radio button of a group checks itself alone, a toolbar
        // button runs its command, which sets the button's state by its rule. Shown pressed a
        // moment first, as Qt's own buttons are, so that the screen reader's call returns before
        // a command that opens a dialog runs.
        if (widget()->isEnabled())
            Button()->animateClick();
    }

private:
    Kind m_kind;
};

QAccessibleInterface* ButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QRadioButton")) {
        if (auto* radio = qobject_cast<QRadioButton*>(object))
            return new CAccessibleButton(radio, CAccessibleButton::Kind::Radio);
        return nullptr;
    }
    if (className == QLatin1String("QToolButton")) {
        auto* button = qobject_cast<QToolButton*>(object);
        if (!button || !button->defaultAction() || !qobject_cast<QToolBar*>(button->parentWidget()))
            return nullptr;
        return new CAccessibleButton(button, CAccessibleButton::Kind::ToolBar);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleButtons() {
    static const bool installed = [] {
        QAccessible::installFactory(&ButtonFactory);
        return true;
    }();
    (void)installed;
}
