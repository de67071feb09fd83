// The editing additions in the real editor on the offscreen platform: units through the
// clipboard behind their setting, pastes refused in part or as foreign text, and the new items'
// mnemonics, shortcuts and Redo's showing by the undo levels.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <set>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"

namespace {

CKromeditDoc& ActiveDoc(CKromeditApp& app) {
    return app.GetMainWnd()->ActiveChild()->GetDocument();
}

// The item as the open menu shows it.
QAction* Item(CKromeditApp& app, const QString& menu, unsigned id) {
    return OpenAndFind(TopMenu(*app.GetMainWnd(), menu), id);
}

void Trigger(CKromeditApp& app, unsigned id) {
    QAction* action = Item(app, QStringLiteral("&Edit"), id);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    Settle();
}

void SetClipboardSetting(CKromeditApp& app, bool on, int levels = 1) {
    EditorSettings settings = app.Settings();
    settings.m_bUnitClipboard = on;
    settings.m_nUndoLevels = levels;
    app.ApplySettings(settings);
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

private slots:
    void unitsGoThroughTheClipboardOnlyWithTheirSetting() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/clip.vv4"));
        CKromeditDoc& doc = ActiveDoc(*app);
        doc.AddUnit(4, 4, 0, 2);
        doc.AddUnit(6, 4, 0, 5);
        for (int i = 0; i < doc.m_units.GetSize(); ++i)
            doc.m_units.SetSelected(*doc.m_units[i], true);
        Settle();
        // off: disabled as in the 0.5 editor, whatever asks
        for (unsigned id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
            QVERIFY(!Item(*app, QStringLiteral("&Edit"), id)->isEnabled());
        QVERIFY(!app->GetMainWnd()->Commands().Execute(ID_EDIT_COPY));

        SetClipboardSetting(*app, true);
        Trigger(*app, ID_EDIT_COPY);
        // in list order: the newer of two on a row comes first
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("# kromedit units\nplace 6 4 0 6\nplace 4 4 0 3\n"));
        // at the view's top-left cell, the pointer not having come yet; owners kept
        Trigger(*app, ID_EDIT_PASTE);
        QCOMPARE(doc.m_units.GetSize(), 4);
        QCOMPARE(doc.CountSelected(nullptr), 2);
        const int first = doc.HitTestUnit(0, 0, 0), second = doc.HitTestUnit(2, 0, 0);
        QVERIFY(first >= 0 && second >= 0);
        QCOMPARE(int(doc.m_units[first]->m_nPlayer), 2);
        QCOMPARE(int(doc.m_units[second]->m_nPlayer), 5);
        QVERIFY(doc.m_units[first]->IsSelected());
        QCOMPARE(app->GetMainWnd()->StatusPane(0)->text(), QStringLiteral("Pasted 2 of 2 units."));

        // Cut: the pasted ones copied, then gone; pasted back, then refused at the same place
        Trigger(*app, ID_EDIT_CUT);
        QCOMPARE(doc.m_units.GetSize(), 2);
        QVERIFY(QGuiApplication::clipboard()->text().contains("place 0 0 0 3\n"));
        QVERIFY(QGuiApplication::clipboard()->text().contains("place 2 0 0 6\n"));
        Trigger(*app, ID_EDIT_PASTE);
        QCOMPARE(doc.m_units.GetSize(), 4);
        Trigger(*app, ID_EDIT_PASTE);
        QCOMPARE(doc.m_units.GetSize(), 4);
        QCOMPARE(app->GetMainWnd()->StatusPane(0)->text(),
                 QStringLiteral("Pasted 0 of 2 units; 2 refused by the placement rules."));

        // foreign text: a message, nothing changes
        QGuiApplication::clipboard()->setText(QStringLiteral("place 1 1 0 1\n"));
        ModalScript script;
        script.Then(PressButton(QMessageBox::Ok));
        Trigger(*app, ID_EDIT_PASTE);
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.Seen(), QStringList{"The Clipboard holds no units to paste."});
        QCOMPARE(doc.m_units.GetSize(), 4);
    }

    void newItemsKeepEveryMnemonicAndShortcutAndRedoShowsWithTheHistory() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/items.vv4"));
        QAction* redo = Item(*app, QStringLiteral("&Edit"), ID_EDIT_REDO);
        QVERIFY(redo);
        QVERIFY(!redo->isVisible()); // one level: the 0.5 editor's Edit menu
        const std::set<unsigned> added = {ID_EDIT_REDO, ID_EDIT_PREFERENCES};
        for (QAction* mine : TopMenu(*app->GetMainWnd(), QStringLiteral("&Edit"))->actions()) {
            if (!added.count(mine->data().toUInt()))
                continue;
            const auto letter = [](QAction* a) {
                const qsizetype amp = a->text().indexOf('&');
                return amp < 0 ? QChar() : a->text()[amp + 1].toLower();
            };
            QVERIFY(!letter(mine).isNull());
            for (QAction* other : TopMenu(*app->GetMainWnd(), QStringLiteral("&Edit"))->actions())
                QVERIFY2(other == mine || other->isSeparator() || letter(other) != letter(mine),
                         qPrintable(mine->text() + " / " + other->text()));
        }
        QCOMPARE(redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        std::set<QString> shortcuts;
        for (QAction* a : app->GetMainWnd()->findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts())
                QVERIFY2(shortcuts.insert(k.toString()).second, qPrintable(k.toString()));

        SetClipboardSetting(*app, false, 8);
        QVERIFY(Item(*app, QStringLiteral("&Edit"), ID_EDIT_REDO)->isVisible());
        CKromeditDoc& doc = ActiveDoc(*app);
        doc.AddUnit(4, 4, 0, 0);
        Settle();
        Trigger(*app, ID_EDIT_UNDO);
        QCOMPARE(doc.m_units.GetSize(), 0);
        Trigger(*app, ID_EDIT_REDO);
        QCOMPARE(doc.m_units.GetSize(), 1);
        QVERIFY(!Item(*app, QStringLiteral("&Edit"), ID_EDIT_REDO)->isEnabled());
    }
};

QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
