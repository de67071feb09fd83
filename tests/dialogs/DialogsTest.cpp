// The dialogs driven as a user drives them: clicks, keys, Escape and the close box, on a
// real document where the dialog answers its question.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "dialogs/AboutDlg.h"
#include "dialogs/NewMapDlg.h"
#include "dialogs/PlayerTypesDlg.h"
#include "dialogs/PreferencesDlg.h"
#include "dialogs/ProgramIconImage.h"
#include "dialogs/SettingsStore.h"
#include "document/KromeditDoc.h"
#include "platform/DialogBase.h"
#include "res/desktop/DrawnProgramIcon.h"
#include "res/desktop/ProgramIcon.h"
#include "support/GameData.h"

namespace {

// Runs `user` on the modal dialog once it is up and active, as a person would act on it.
void WhenModal(std::function<void(QDialog&)> user) {
    QTimer::singleShot(0, [user] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        user(*dialog);
    });
}

QPushButton* Button(QDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

void Click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      QPoint(widget->width() / 2, widget->height() / 2));
}

// One user action on an open dialog.
using Action = std::function<void(QDialog&)>;

Action ClickButton(const QString& text) {
    return [text](QDialog& d) { Click(Button(d, text)); };
}

Action ClickRadio(const QString& text) {
    return [text](QDialog& d) {
        for (QRadioButton* radio : d.findChildren<QRadioButton*>())
            if (radio->text() == text)
                return Click(radio);
        QFAIL(qPrintable("no radio button " + text));
    };
}

Action Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    return [key, modifiers](QDialog& d) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d,
                        Qt::Key(key), modifiers);
    };
}

Action CloseBox() {
    return [](QDialog& d) { d.close(); };
}

void Perform(const std::vector<Action>& actions) {
    WhenModal([actions](QDialog& d) {
        for (const Action& action : actions)
            action(d);
        // A mnemonic clicks its button a moment later, as a click that shows itself.
        (void)QTest::qWaitFor([&d] { return !d.isVisible(); }, 500);
        // Whatever the actions did not close stays open: close it so the test does not hang,
        // and let the check see that it was not meant to close.
        if (d.isVisible()) {
            d.setProperty("leftOpen", true);
            d.reject();
        }
    });
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Action>)

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LoadDemoGameData(); }

    void NewMapMakesTheChosenSize_data();
    void NewMapMakesTheChosenSize();
    void NewMapOpensWithLargeEveryTime();
    void NewMapTabOrderAndDefault();
    void PlayerTypesSetsTheChosenSides_data();
    void PlayerTypesSetsTheChosenSides();
    void AboutShowsItsTextsAndClosesEveryWay_data();
    void AboutShowsItsTextsAndClosesEveryWay();
    void ProgramIconDrawnByTheBuildIsThePaintersOwn();
    void RadioButtonsAreRadioButtonsToAScreenReader();
    void DialogUnitsFollowEachDialogsFont();
    void PreferencesOkAppliesAndCancelKeeps_data();
    void PreferencesOkAppliesAndCancelKeeps();
    void PreferencesByKeyboardAlone();
    void SettingsOutOfRangeReadAsTheDefaults();
};

void DialogsTest::NewMapMakesTheChosenSize_data() {
    QTest::addColumn<std::vector<Action>>("actions");
    QTest::addColumn<int>("size"); // 0: no map
    QTest::newRow("OK at once") << std::vector<Action>{ClickButton("&OK")} << 128;
    QTest::newRow("Return at once") << std::vector<Action>{Key(Qt::Key_Return)} << 128;
    QTest::newRow("Extra Small") << std::vector<Action>{ClickRadio("&Extra Small (32x32)"),
                                                        ClickButton("&OK")}
                                 << 32;
    QTest::newRow("Medium by its mnemonic, OK by its own")
        << std::vector<Action>{Key(Qt::Key_M, Qt::AltModifier), Key(Qt::Key_O, Qt::AltModifier)}
        << 96;
    QTest::newRow("Small, then Return")
        << std::vector<Action>{ClickRadio("&Small (64x64)"), Key(Qt::Key_Return)} << 64;
    QTest::newRow("arrows within the group")
        << std::vector<Action>{Key(Qt::Key_Down), Key(Qt::Key_Down), Key(Qt::Key_Right),
                               Key(Qt::Key_Up), Key(Qt::Key_Return)}
        << 64;
    QTest::newRow("Up from Large wraps to Extra Small")
        << std::vector<Action>{Key(Qt::Key_Up), Key(Qt::Key_Return)} << 32;
    QTest::newRow("Cancel") << std::vector<Action>{ClickRadio("&Small (64x64)"),
                                                   ClickButton("&Cancel")}
                            << 0;
    QTest::newRow("Cancel by its mnemonic")
        << std::vector<Action>{Key(Qt::Key_C, Qt::AltModifier)} << 0;
    QTest::newRow("Escape") << std::vector<Action>{ClickRadio("&Extra Small (32x32)"),
                                                   Key(Qt::Key_Escape)}
                            << 0;
    QTest::newRow("close box") << std::vector<Action>{CloseBox()} << 0;
}

void DialogsTest::NewMapMakesTheChosenSize() {
    QFETCH(std::vector<Action>, actions);
    QFETCH(int, size);
    CKromeditDoc doc;
    CNewMapDlg dialog;
    doc.SetNewMapDialog(&dialog);
    Perform(actions);
    const bool made = doc.OnNewDocument();
    QVERIFY(!dialog.property("leftOpen").toBool());
    QCOMPARE(made, size != 0);
    QCOMPARE(doc.HasMap(), size != 0);
    if (size) {
        QCOMPARE(doc.m_nWidth, size);
        QCOMPARE(doc.m_nHeight, size);
        QVERIFY(!doc.IsModified());
    }
}

void DialogsTest::NewMapOpensWithLargeEveryTime() {
    CNewMapDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("New Map"));
    int width = 128, height = 128;
    Perform({ClickRadio("&Extra Small (32x32)"), ClickButton("&OK")});
    QVERIFY(dialog.Run(width, height));
    QCOMPARE(width, 32);
    QCOMPARE(dialog.m_nSizeIndex, 3);

    bool largeChecked = false;
    WhenModal([&](QDialog& d) {
        largeChecked = dialog.SizeButton(0)->isChecked() && !dialog.SizeButton(3)->isChecked();
        d.accept();
    });
    QVERIFY(dialog.Run(width, height));
    QVERIFY(largeChecked);
    QCOMPARE(width, 128);
    QCOMPARE(height, 128);
}

void DialogsTest::NewMapTabOrderAndDefault() {
    CNewMapDlg dialog;
    QStringList visited;
    WhenModal([&](QDialog& d) {
        // Tab from the checked size button through every button and round again.
        for (int i = 0; i < 7; ++i) {
            auto* focus = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            visited << (focus ? focus->text() : QString("?"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(Button(d, "&OK")->isDefault());
        d.reject();
    });
    int width = 0, height = 0;
    QVERIFY(!dialog.Run(width, height));
    QCOMPARE(visited, (QStringList{"&Large (128x128)", "&Medium (96x96)", "&Small (64x64)",
                                   "&Extra Small (32x32)", "&OK", "&Cancel", "&Large (128x128)"}));
}

void DialogsTest::PlayerTypesSetsTheChosenSides_data() {
    QTest::addColumn<int>("side3"); // byte 2 of the sides before the dialog opens
    QTest::addColumn<std::vector<Action>>("actions");
    QTest::addColumn<QByteArray>("sides"); // bytes 0..7 afterwards
    QTest::addColumn<bool>("modified");

    auto orc = [](int player) {
        return [player](QDialog& d) {
            Click(static_cast<CPlayerTypesDlg&>(d).RaceButton(player - 1, 1));
        };
    };
    auto human = [](int player) {
        return [player](QDialog& d) {
            Click(static_cast<CPlayerTypesDlg&>(d).RaceButton(player - 1, 0));
        };
    };
    const QByteArray untouched("\0\0\0\0\0\0\0\0", 8);
    QByteArray player2Orc = untouched;
    player2Orc[1] = 1;
    QTest::newRow("Orc for Player 2")
        << 0 << std::vector<Action>{orc(2), ClickButton("OK")} << player2Orc << true;
    QTest::newRow("Orc and back, Return")
        << 0 << std::vector<Action>{orc(2), human(2), Key(Qt::Key_Return)} << untouched << false;
    QTest::newRow("Cancel after a change")
        << 0 << std::vector<Action>{orc(2), orc(8), ClickButton("Cancel")} << untouched << false;
    QTest::newRow("Escape after a change")
        << 0 << std::vector<Action>{orc(5), Key(Qt::Key_Escape)} << untouched << false;
    QTest::newRow("close box after a change")
        << 0 << std::vector<Action>{orc(1), CloseBox()} << untouched << false;

    // A side neither Human nor Orc stays what it is unless its row gets a check.
    QByteArray odd = untouched;
    odd[2] = 5;
    QByteArray oddAndOrc = odd;
    oddAndOrc[1] = 1;
    QTest::newRow("odd side kept")
        << 5 << std::vector<Action>{orc(2), ClickButton("OK")} << oddAndOrc << true;
    QByteArray oddMadeHuman = untouched;
    QTest::newRow("odd side made Human")
        << 5 << std::vector<Action>{human(3), ClickButton("OK")} << oddMadeHuman << true;
}

void DialogsTest::PlayerTypesSetsTheChosenSides() {
    QFETCH(int, side3);
    QFETCH(std::vector<Action>, actions);
    QFETCH(QByteArray, sides);
    QFETCH(bool, modified);
    CKromeditDoc doc;
    QVERIFY(doc.NewMap(32, 32));
    doc.m_sides[2] = uint8_t(side3);
    const QByteArray highBefore(reinterpret_cast<const char*>(doc.m_sides + 8), 8);
    CPlayerTypesDlg dialog;
    doc.SetPlayerTypesDialog(&dialog);

    QList<int> checkedOnOpen; // per row: 0 Human, 1 Orc, -1 neither
    std::vector<Action> all = actions;
    all.insert(all.begin(), [&](QDialog&) {
        for (int p = 0; p < CPlayerTypesDlg::kPlayers; ++p)
            checkedOnOpen << (dialog.RaceButton(p, 0)->isChecked()   ? 0
                              : dialog.RaceButton(p, 1)->isChecked() ? 1
                                                                     : -1);
    });
    Perform(all);
    doc.OnPlayerTypes();
    QVERIFY(!dialog.property("leftOpen").toBool());

    QCOMPARE(dialog.windowTitle(), QString("Player Types"));
    QCOMPARE(checkedOnOpen, (QList<int>{0, 0, side3 == 0 ? 0 : -1, 0, 0, 0, 0, 0}));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(doc.m_sides), 8), sides);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(doc.m_sides + 8), 8), highBefore);
    QCOMPARE(doc.IsModified(), modified);
}

void DialogsTest::AboutShowsItsTextsAndClosesEveryWay_data() {
    QTest::addColumn<std::vector<Action>>("actions");
    QTest::newRow("OK") << std::vector<Action>{ClickButton("OK")};
    QTest::newRow("Return") << std::vector<Action>{Key(Qt::Key_Return)};
    QTest::newRow("Escape") << std::vector<Action>{Key(Qt::Key_Escape)};
    QTest::newRow("close box") << std::vector<Action>{CloseBox()};
}

void DialogsTest::AboutShowsItsTextsAndClosesEveryWay() {
    QFETCH(std::vector<Action>, actions);
    QWidget owner;
    owner.show();
    CAboutDlg about(&owner);
    QStringList texts;
    bool iconShown = false;
    std::vector<Action> all = actions;
    all.insert(all.begin(), [&](QDialog& d) {
        for (QLabel* label : d.findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts << label->text();
            iconShown = iconShown || !label->pixmap().isNull();
        }
    });
    Perform(all);
    about.DoModal();
    QVERIFY(!about.property("leftOpen").toBool());
    QCOMPARE(about.windowTitle(), QString("About Kromhold Editor"));
    QCOMPARE(texts,
             (QStringList{"Kromhold Editor Version 0.5 Alpha",
                          "This is a pre-release alpha version for magazine preview only!"}));
    QVERIFY(iconShown);
}

void DialogsTest::ProgramIconDrawnByTheBuildIsThePaintersOwn() {
    // The sizes drawn ahead, and others (the theme's and odd ones) painted at the time.
    std::vector<int> sizes(std::begin(kDrawnProgramIconSizes), std::end(kDrawnProgramIconSizes));
    sizes.insert(sizes.end(), {1, 17, 22, 64});
    for (int size : sizes) {
        const bool drawn =
            std::find(std::begin(kDrawnProgramIconSizes), std::end(kDrawnProgramIconSizes), size) !=
            std::end(kDrawnProgramIconSizes);
        const std::vector<uint8_t> painted = PaintProgramIcon(size);
        const uint8_t* ahead = DrawnProgramIcon(size);
        QCOMPARE(ahead != nullptr, drawn);
        if (ahead)
            QVERIFY2(std::equal(painted.begin(), painted.end(), ahead),
                     qPrintable(QString("size %1").arg(size)));
        const QImage plain(painted.data(), size, size, size * 4, QImage::Format_RGBA8888);
        QCOMPARE(ProgramIconPixmap(size).toImage(), QPixmap::fromImage(plain).toImage());
    }
}

namespace {

// A radio button as assistive technology reads it: its role, name and check state, and its
// action, which chooses it as a click does.
struct Told {
    QAccessible::Role role;
    QString name;
    bool checkable;
    bool checked;
};

Told ToldOf(QAbstractButton* button) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    if (!access)
        return {QAccessible::NoRole, QString(), false, false};
    const QAccessible::State state = access->state();
    return {access->role(), access->text(QAccessible::Name), bool(state.checkable),
            bool(state.checked)};
}

void Choose(QAbstractButton* button) {
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(button)->actionInterface();
    QVERIFY(actions);
    QVERIFY(!actions->actionNames().isEmpty());
    actions->doAction(actions->actionNames().first());
    // The button shows itself pressed a moment, then is clicked.
    QVERIFY(QTest::qWaitFor([button] { return !button->isDown(); }));
}

} // namespace

void DialogsTest::RadioButtonsAreRadioButtonsToAScreenReader() {
    CNewMapDlg newMap;
    std::vector<Told> sizes;
    WhenModal([&](QDialog& d) {
        // Chosen twice: a radio button stays chosen, and the others of its group are not.
        Choose(newMap.SizeButton(3));
        Choose(newMap.SizeButton(3));
        for (int i = 0; i < 4; ++i)
            sizes.push_back(ToldOf(newMap.SizeButton(i)));
        d.accept();
    });
    int width = 0, height = 0;
    QVERIFY(newMap.Run(width, height));
    QCOMPARE(width, 32);
    QCOMPARE(sizes.size(), size_t(4));
    const QString names[] = {"Large (128x128)", "Medium (96x96)", "Small (64x64)",
                             "Extra Small (32x32)"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(sizes[size_t(i)].role, QAccessible::RadioButton);
        QCOMPARE(sizes[size_t(i)].name, names[i]);
        QVERIFY(sizes[size_t(i)].checkable);
        QCOMPARE(sizes[size_t(i)].checked, i == 3);
    }

    // A side that is neither Human nor Orc: neither of its row is told checked, until one is
    // chosen.
    CPlayerTypesDlg playerTypes;
    Told oddHuman{}, oddOrc{}, chosenHuman{}, chosenOrc{};
    WhenModal([&](QDialog& d) {
        oddHuman = ToldOf(playerTypes.RaceButton(2, 0));
        oddOrc = ToldOf(playerTypes.RaceButton(2, 1));
        Choose(playerTypes.RaceButton(2, 1));
        chosenHuman = ToldOf(playerTypes.RaceButton(2, 0));
        chosenOrc = ToldOf(playerTypes.RaceButton(2, 1));
        d.accept();
    });
    int race[CPlayerTypesDlg::kPlayers] = {0, 1, 5, 0, 0, 0, 0, 0};
    QVERIFY(playerTypes.Run(race));
    QCOMPARE(oddHuman.role, QAccessible::RadioButton);
    QCOMPARE(oddHuman.name, QString("Human"));
    QVERIFY(!oddHuman.checked);
    QCOMPARE(oddOrc.role, QAccessible::RadioButton);
    QVERIFY(!oddOrc.checked);
    QVERIFY(!chosenHuman.checked);
    QVERIFY(chosenOrc.checked);
    QCOMPARE(race[2], 1);
    QCOMPARE(race[1], 1);
}

// Units are kept from one call to the next: two dialogs of different fonts, asked in turn, must
// each get their own font's, as measured afresh.
void DialogsTest::DialogUnitsFollowEachDialogsFont() {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const auto measured = [&](const QWidget& w, int units) {
        return (units * ((w.fontMetrics().horizontalAdvance(letters) / 26 + 1) / 2) + 2) / 4;
    };
    CDialogBase small, large;
    QFont font = small.font();
    font.setPointSize(8);
    small.setFont(font);
    font.setPointSize(30);
    large.setFont(font);
    QVERIFY(measured(small, 100) < measured(large, 100));
    for (int round = 0; round < 2; ++round)
        for (const CDialogBase* d : {&small, &large, &large, &small}) {
            QCOMPARE(d->DialogUnitsX(100), measured(*d, 100));
            QCOMPARE(d->DialogUnitsX(7), measured(*d, 7));
        }
    // A dialog whose font changes is measured again.
    font.setPointSize(16);
    small.setFont(font);
    QCOMPARE(small.DialogUnitsX(100), measured(small, 100));
}

void DialogsTest::PreferencesOkAppliesAndCancelKeeps_data() {
    QTest::addColumn<std::vector<Action>>("actions");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<bool>("clipboard");
    const Action set40 = [](QDialog& d) {
        auto* spin = d.findChild<QSpinBox*>();
        QVERIFY(spin);
        spin->setValue(40);
    };
    const Action smooth = [](QDialog& d) {
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            if (box->text() == "&Smooth strokes")
                return QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QFAIL("no Smooth strokes");
    };
    QTest::newRow("OK at once keeps")
        << std::vector<Action>{ClickButton("&OK")} << 1 << false << true;
    QTest::newRow("levels and smooth, OK")
        << std::vector<Action>{set40, smooth, ClickButton("&OK")} << 40 << true << true;
    QTest::newRow("Cancel after changes")
        << std::vector<Action>{set40, smooth, ClickButton("&Cancel")} << 1 << false << true;
    QTest::newRow("Escape after changes")
        << std::vector<Action>{set40, smooth, Key(Qt::Key_Escape)} << 1 << false << true;
    QTest::newRow("close box after changes")
        << std::vector<Action>{smooth, CloseBox()} << 1 << false << true;
}

void DialogsTest::PreferencesOkAppliesAndCancelKeeps() {
    QFETCH(std::vector<Action>, actions);
    CPreferencesDlg dialog;
    EditorSettings settings;
    settings.m_bUnitClipboard = true;
    Perform(actions);
    dialog.Run(settings);
    QVERIFY(!dialog.property("leftOpen").toBool());
    QFETCH(int, levels);
    QFETCH(bool, smooth);
    QFETCH(bool, clipboard);
    QCOMPARE(settings.m_nUndoLevels, levels);
    QCOMPARE(settings.m_bSmoothStrokes, smooth);
    QCOMPARE(settings.m_bUnitClipboard, clipboard);
}

void DialogsTest::PreferencesByKeyboardAlone() {
    CPreferencesDlg dialog;
    QStringList visited;
    WhenModal([&](QDialog& d) {
        // Tab goes through every setting and the buttons, and round again.
        for (int i = 0; i < 8; ++i) {
            QWidget* focus = QApplication::focusWidget();
            auto* button = qobject_cast<QAbstractButton*>(focus);
            visited << (button ? button->text() : focus ? focus->metaObject()->className() : "?");
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // each mnemonic reaches its setting: Alt+U the levels, Alt+S, Alt+B, Alt+M and Alt+V the
        // switches
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.Control(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "256");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        (void)QTest::qWaitFor([&d] { return !d.isVisible(); }, 500);
        if (d.isVisible())
            d.reject();
    });
    EditorSettings settings;
    QVERIFY(dialog.Run(settings));
    QCOMPARE(visited,
             (QStringList{"QSpinBox", "&Smooth strokes", "Units on the clip&board",
                          "Click on the &mini-map moves the view", "Show the &view on the mini-map",
                          "&OK", "&Cancel", "QSpinBox"}));
    QCOMPARE(settings.m_nUndoLevels, 256);
    QVERIFY(settings.m_bSmoothStrokes);
    QVERIFY(settings.m_bUnitClipboard);
    QVERIFY(settings.m_bMiniMapMovesView);
    QVERIFY(settings.m_bMiniMapShowsView);
}

void DialogsTest::SettingsOutOfRangeReadAsTheDefaults() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QCoreApplication::setOrganizationName("kromedit-test");
    QCoreApplication::setApplicationName("dialogs-settings");
    QSettings().clear();
    QCOMPARE(LoadEditorSettings(), EditorSettings{});
    EditorSettings chosen;
    chosen.m_nUndoLevels = 100;
    chosen.m_bUnitClipboard = true;
    SaveEditorSettings(chosen);
    QCOMPARE(LoadEditorSettings(), chosen);
    QCOMPARE(QSettings().value("Settings/UndoLevels").toInt(), 100);
    {
        QSettings profile;
        profile.setValue("Settings/UndoLevels", 0);
        profile.setValue("Settings/SmoothStrokes", 7);
        profile.setValue("Settings/UnitClipboard", "yes");
    }
    QCOMPARE(LoadEditorSettings(), EditorSettings{});
    QSettings().clear();
}

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
