// The editor's ways of looking at a map, driven as a user drives them on the offscreen platform:
// the check list against kromedit-cli check, its double-click, Export Picture against
// kromedit-cli render, the new View items' check marks and the menus' mnemonics.
#include <QAbstractButton>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QTest>
#include <QTreeWidget>
#include <set>

#include "ShellHarness.h"
#include "app/CheckListDock.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "view/KromeditView.h"

namespace {

// Runs kromedit-cli with the build folder as its -C argument and waits up to a minute for it. The
// caller gets only what the tool wrote to standard output, while the exit code goes to status if a
// pointer is given.
QByteArray Cli(const QStringList& args, int* status = nullptr) {
    QProcess cli;
    cli.start(QStringLiteral(KROMEDIT_CLI),
              QStringList{QStringLiteral("-C"), QStringLiteral(KROMEDIT_BUILD_DIR)} + args);
    cli.waitForFinished(60000);
    if (status)
        *status = cli.exitCode();
    return cli.readAllStandardOutput();
}

// A file that can't be opened gives an empty array, the same as an empty file, so a caller
// comparing two files must first know that one of them has content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A map of size cells with units placed by kromedit-cli, then damaged by hand: the last unit
// twice (two overlaps) and a Foot Soldier on the water of a lake at 10..13 x 10..13.
QString CraftedMap(const QString& name, int size = 32, int x = 20, int y = 12) {
    // Both working files carry the name in theirs, so maps crafted under different names don't
    // overwrite each other.
    const QString plain = WriteMapFile(TestFolder() + "/plain-" + name, size);
    const QString placed = TestFolder() + "/placed-" + name;
    QProcess edit;
    edit.start(QStringLiteral(KROMEDIT_CLI),
               {QStringLiteral("-C"), QStringLiteral(KROMEDIT_BUILD_DIR), QStringLiteral("edit"),
                plain, placed});
    // The tool takes its edits from standard input, one a line. Closing the channel afterwards
    // gives it the end of input, without which it could go on waiting for more.
    edit.write(QStringLiteral("rect 10 10 13 13 2\nplace %1 %2 2 2\nplace 4 4 74 1\n")
                   .arg(x)
                   .arg(y)
                   .toLatin1());
    edit.closeWriteChannel();
    edit.waitForFinished(60000);
    QByteArray bytes = ReadAll(placed);
    // The section is the tag UNIT, a length of four bytes with the lowest first, then that many
    // bytes of units, eight for each.
    const qsizetype at = bytes.indexOf("UNIT");
    // Each byte goes through uchar first: where char is signed, a byte from 0x80 up would turn
    // negative and fill the higher bits of the length with ones.
    const quint32 length = quint32(uchar(bytes[at + 4])) | quint32(uchar(bytes[at + 5])) << 8 |
                           quint32(uchar(bytes[at + 6])) << 16 |
                           quint32(uchar(bytes[at + 7])) << 24;
    QByteArray body = bytes.mid(at + 8, length);
    // The last eight bytes are the last unit's whole record, so appending them puts a second unit
    // of the same type and owner on the same cell.
    body += body.right(8);
    // The size is given because the record has zero bytes in it; without it the array would end at
    // the first one, after a single byte.
    body += QByteArray("\x0B\x00\x0B\x00\x00\x00\x01\x00", 8); // type 0 at 11, 11 for player 2
    QByteArray header(4, 0);
    for (int i = 0; i < 4; ++i)
        header[i] = char(body.size() >> (8 * i));
    // The old length and body are replaced together, so what follows the section stays intact and
    // the length still fits. A body of 16 bytes, for example, becomes 32, and its length is
    // written as 20 00 00 00 in hex.
    bytes.replace(at + 4, 4 + qsizetype(length), header + body);
    const QString path = TestFolder() + "/" + name;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    // The file is closed, and so fully written, as out goes out of scope, before the caller can
    // open the path.
    return path;
}

CChildFrame* Active(CKromeditApp& app) {
    return app.GetMainWnd()->ActiveChild();
}

// Runs a menu command as a user would, requiring that the item is there and enabled. A failed
// check leaves this function alone: the test is marked as failed, but its own next lines still
// run.
void Trigger(CKromeditApp& app, const QString& menu, unsigned id) {
    QAction* action = OpenAndFind(TopMenu(*app.GetMainWnd(), menu), id);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    Settle();
}

// An item the menu doesn't have counts as unchecked.
bool Checked(CKromeditApp& app, const QString& menu, unsigned id) {
    QAction* action = OpenAndFind(TopMenu(*app.GetMainWnd(), menu), id);
    return action && action->isChecked();
}

// The check list shown and its check finished.
CCheckListDock& ShowCheckList(CKromeditApp& app) {
    // The command toggles the list, so this must be called while the list is hidden; called a
    // second time it would hide it.
    Trigger(app, QStringLiteral("&View"), ID_VIEW_CHECK_LIST);
    CCheckListDock* dock = app.GetMainWnd()->CheckList();
    // The check macros leave with a plain return, which a function returning a reference can't
    // have. The lambda gives them a void function to leave.
    [&] {
        QVERIFY(dock->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!Active(app)->CheckRunner().IsPending(), 10000);
    }();
    Settle();
    return *dock;
}

} // namespace

// Each test starts its own editor on a map file of its own, and most work through menus, mouse or
// keys. Where kromedit-cli can do the same job, its output is the expected result, so the editor
// and the tool have to agree rather than match values written down here.
class MapInsightTest : public QObject {
    Q_OBJECT

private slots:
    void checkListShowsWhatTheToolFinds() {
        const QString map = CraftedMap(QStringLiteral("faulty.vv4"));
        int status = 0;
        const QJsonArray expected =
            QJsonDocument::fromJson(
                Cli({QStringLiteral("check"), QStringLiteral("--json"), map}, &status))
                .object()[QStringLiteral("problems")]
                .toArray();
        // A status of 1 is what the tool gives for a map with problems. With the minimum below, it
        // makes sure there are findings to compare, as an empty list would let the loop pass
        // without checking anything.
        QCOMPARE(status, 1);
        QVERIFY(expected.size() >= 4);
        auto app = StartEditor(map);
        QVERIFY(app && Active(*app));
        QVERIFY(!Checked(*app, QStringLiteral("&View"), ID_VIEW_CHECK_LIST));
        CCheckListDock& dock = ShowCheckList(*app);
        QVERIFY(Checked(*app, QStringLiteral("&View"), ID_VIEW_CHECK_LIST));
        QTreeWidget* list = dock.List();
        // Compared before the loop, so that row i and expected[i] both exist for every i.
        QCOMPARE(list->topLevelItemCount(), int(expected.size()));
        QCOMPARE(dock.StatusLabel()->text(), QStringLiteral("%1 problems").arg(expected.size()));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QJsonObject p = expected[i].toObject();
            const QTreeWidgetItem* row = list->topLevelItem(i);
            QCOMPARE(row->text(0), p[QStringLiteral("kind")].toString());
            // The tool says null where no cell or unit applies.
            const auto number = [&](const char* key) {
                // 0 is a real cell and a real unit number, so -1 stands for none. A null unit
                // gives -1 and an empty column, while unit 0 gives "#0".
                return p[QLatin1String(key)].isNull() ? -1 : p[QLatin1String(key)].toInt();
            };
            const int x = number("x"), y = number("y");
            QCOMPARE(row->text(1), x >= 0 ? QStringLiteral("%1, %2").arg(x).arg(y) : QString());
            const int unit = number("unit");
            // Only the first word is compared, so whatever the row says after the number is left
            // unchecked.
            QCOMPARE(row->text(2).section(' ', 0, 0),
                     unit >= 0 ? QStringLiteral("#%1").arg(unit) : QString());
            QCOMPARE(row->text(3), p[QStringLiteral("text")].toString());
        }

        // A change: the old findings stay, marked out of date, until the map has been quiet.
        CKromeditDoc& doc = Active(*app)->GetDocument();
        // No event is processed between this change and the next two checks, so the old rows and
        // the mark are seen before a new check's result can replace them.
        doc.AddUnit(25, 25, 2, 3);
        QCOMPARE(list->topLevelItemCount(), int(expected.size()));
        QVERIFY(dock.StatusLabel()->text().startsWith(QStringLiteral("Out of date")));
        // The check has to count as pending from the change on, through the quiet time too, or
        // this wait could end at once with the old rows still showing.
        QTRY_VERIFY_WITH_TIMEOUT(!Active(*app)->CheckRunner().IsPending(), 10000);
        Settle();
        QCOMPARE(list->topLevelItemCount(), int(expected.size()) + 1); // player 4's lone worker
        Trigger(*app, QStringLiteral("&View"), ID_VIEW_CHECK_LIST);
        QVERIFY(dock.isHidden());
    }

    void aCleanMapSaysNoProblemsFound() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/clean.vv4"));
        CCheckListDock& dock = ShowCheckList(*app);
        // With nothing found the label has words of its own instead of a count of 0.
        QCOMPARE(dock.StatusLabel()->text(), QStringLiteral("No problems found"));
        QCOMPARE(dock.List()->topLevelItemCount(), 0);
    }

    void doubleClickScrollsToTheCellAndSelectsTheUnit() {
        // The Peasant at 100, 90 of a 128-cell map, far from where the view starts.
        const QString map = CraftedMap(QStringLiteral("far.vv4"), 128, 100, 90);
        auto app = StartEditor(map);
        CCheckListDock& dock = ShowCheckList(*app);
        QTreeWidget* list = dock.List();
        QTreeWidgetItem* overlap = nullptr;
        for (int i = 0; i < list->topLevelItemCount() && !overlap; ++i)
            if (list->topLevelItem(i)->text(1) == QStringLiteral("100, 90"))
                overlap = list->topLevelItem(i);
        // Taken by its cell, not by its row number, so the order of the findings doesn't matter
        // here.
        QVERIFY(overlap);
        CKromeditView* view = Active(*app)->GetActiveView();
        // The view must start at the corner, or the centring below wouldn't prove that the
        // double-click scrolled it.
        QCOMPARE(view->GetScrollPosition(), QPoint(0, 0));
        // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not
        // to the list widget itself.
        const QRect at = list->visualItemRect(overlap);
        // A double-click as the platform delivers it: a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
        Settle();
        const QRect client = view->ClientRect();
        // The cell's middle is at 100 * 32 + 16 = 3216 across and 90 * 32 + 16 = 2896 down. One
        // cell of slack allows 3184 to 3248 and 2864 to 2928.
        const QPoint centre = view->ToMapPoint(client.center());
        // Centred, give or take the window's settling around the dock.
        QVERIFY2(qAbs(centre.x() - (100 * 32 + 16)) <= 32 &&
                     qAbs(centre.y() - (90 * 32 + 16)) <= 32,
                 qPrintable(QStringLiteral("centre %1, %2").arg(centre.x()).arg(centre.y())));
        const CKromeditDoc& doc = Active(*app)->GetDocument();
        // The row's "#12", for example, becomes 12, an index into the document's units.
        const int unit = overlap->text(2).section(' ', 0, 0).mid(1).toInt();
        int selected = 0;
        for (int i = 0; i < doc.m_units.GetSize(); ++i)
            selected += doc.m_units[i]->IsSelected();
        // The doubled unit shares its cell with its copy. Exactly one may be selected, and it must
        // be the one the row numbers, so selecting by cell would not do.
        QCOMPARE(selected, 1);
        QVERIFY(doc.m_units[unit]->IsSelected());
    }

    void exportedPicturesAreTheToolsPictures() {
        // Buildings only: a unit's facing is drawn at random each time a map is read.
        const QString map = TestFolder() + "/export.vv4";
        QProcess edit;
        edit.start(QStringLiteral(KROMEDIT_CLI),
                   {QStringLiteral("-C"), QStringLiteral(KROMEDIT_BUILD_DIR),
                    QStringLiteral("edit"), WriteMapFile(TestFolder() + "/plain-export.vv4"), map});
        edit.write("rect 10 10 15 15 2\nplace 4 4 74 1\nplace 20 20 58 2\noil 12 12 up\n");
        edit.closeWriteChannel();
        // A failed edit would leave no proper map, so it is caught here and not as a puzzling
        // difference between pictures later.
        QVERIFY(edit.waitForFinished(60000) && edit.exitCode() == 0);
        auto app = StartEditor(map);
        // Oil on (a new window's View Oil) and passability on, as on screen.
        QVERIFY(Checked(*app, QStringLiteral("&View"), ID_VIEW_OIL));
        Trigger(*app, QStringLiteral("&View"), ID_VIEW_PASSABILITY);
        QVERIFY(Checked(*app, QStringLiteral("&View"), ID_VIEW_PASSABILITY));
        const QString picture = TestFolder() + "/export.png";
        ModalScript script;
        // Set up before the command, so the answer is ready when the file dialog opens.
        script.Then(ChooseFile(picture));
        Trigger(*app, QStringLiteral("&File"), ID_FILE_EXPORT_PICTURE);
        QTRY_VERIFY(script.Done());
        Settle();
        const QString rendered = TestFolder() + "/render.png";
        // The flags repeat what the window shows, oil and passability; with either one missing the
        // pictures would be drawn from different settings.
        Cli({QStringLiteral("render"), QStringLiteral("--oil"), QStringLiteral("--passability"),
             map, rendered});
        // Two unreadable files would both read as empty and compare equal, so the export must be
        // shown to have content first.
        QVERIFY(!ReadAll(picture).isEmpty());
        QCOMPARE(ReadAll(picture), ReadAll(rendered));

        // The mini-map, chosen by the dialog's second filter.
        const QString mini = TestFolder() + "/mini.png";
        ModalScript second;
        // The filter has to be picked before the file, since choosing the file finishes the
        // dialog. Both pictures end in .png, so the extension can't tell the mini-map from the
        // map.
        second.Then([&](QWidget& w) {
            auto* dialog = qobject_cast<QFileDialog*>(&w);
            QVERIFY(dialog);
            QCOMPARE(dialog->nameFilters().size(), 2);
            dialog->selectNameFilter(dialog->nameFilters()[1]);
            ChooseFile(mini)(w);
        });
        Trigger(*app, QStringLiteral("&File"), ID_FILE_EXPORT_PICTURE);
        QTRY_VERIFY(second.Done());
        Settle();
        // This replaces the earlier render. Oil and passability are still on in the window, yet
        // the tool gets neither flag: the mini-map is expected to be the same without them.
        Cli({QStringLiteral("render"), QStringLiteral("--minimap"), map, rendered});
        QCOMPARE(ReadAll(mini), ReadAll(rendered));
    }

    void aFailedExportSaysWhereAndWhyAndLeavesNothing() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/fails.vv4"));
        const QString path = TestFolder() + "/no-such-folder/map.png";
        ModalScript script;
        script.Then(PressButton(QMessageBox::Ok));
        // Called directly with the path, so no file dialog comes first and the message is the one
        // window the script should meet.
        QVERIFY(!Active(*app)->ExportPicture(path.toStdString(), CChildFrame::PictureKind::Map));
        // Checked without waiting, as the message has to be answered before the export returns.
        QVERIFY(script.Done());
        QCOMPARE(script.Seen().size(), 1);
        QVERIFY2(script.Seen()[0].contains(path), qPrintable(script.Seen()[0]));
        QVERIFY2(script.Seen()[0].contains(QStringLiteral("No such file or directory")),
                 qPrintable(script.Seen()[0]));
        QVERIFY(!QFile::exists(path));
    }

    void cancellingALargeExportLeavesNothing() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/large.vv4"));
        QVERIFY(app && Active(*app));
        // Larger than the New Map dialog offers, as a map file may be.
        CKromeditDoc& doc = Active(*app)->GetDocument();
        // The size makes the export last long enough for the progress dialog to show and be
        // cancelled. The map is changed behind the views' backs, so they are told of it next.
        QVERIFY(doc.NewMap(256, 256));
        doc.UpdateAllViews(nullptr);
        Settle();
        const QString path = TestFolder() + "/large.png";
        // A known older picture stands at the path, closed so that its bytes are on disk. It shows
        // whether a cancelled export touches the file it was to replace.
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("old picture");
        old.close();
        // Cancel as soon as the progress dialog shows.
        bool sawProgress = false;
        // The export call below doesn't return until it is done or cancelled, so the click must
        // come from a timer that fires while the export lets events through.
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w);
                    progress && progress->isVisible()) {
                    sawProgress = true;
                    for (QAbstractButton* b : progress->findChildren<QAbstractButton*>())
                        QTest::mouseClick(b, Qt::LeftButton);
                }
        });
        poll.start();
        QVERIFY(!Active(*app)->ExportPicture(path.toStdString(), CChildFrame::PictureKind::Map));
        poll.stop();
        // Without this the test could pass on an export that failed for another reason and never
        // showed the dialog.
        QVERIFY(sawProgress);
        QCOMPARE(ReadAll(path), QByteArray("old picture"));
    }

    void newItemsKeepEveryMenusMnemonicsAndShortcutsUnique() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/menus.vv4"));
        std::set<QString> shortcuts;
        const std::set<unsigned> added = {ID_FILE_EXPORT_PICTURE, ID_VIEW_PASSABILITY,
                                          ID_VIEW_ZOOM_IN,        ID_VIEW_ZOOM_OUT,
                                          ID_VIEW_ZOOM_ACTUAL,    ID_VIEW_CHECK_LIST};
        int found = 0;
        // Top-level entries that are hidden or have no menu are passed over, so only menus the
        // user can open now are compared.
        for (QAction* top : app->GetMainWnd()->menuBar()->actions()) {
            if (!top->isVisible() || !top->menu())
                continue;
            const auto letter = [](QAction* a) {
                // The letter after the first ampersand, in lower case: "&Export Picture..." gives
                // e and "P&rint Setup..." gives r. A text with no ampersand gives a null
                // character.
                const qsizetype amp = a->text().indexOf('&');
                return amp < 0 ? QChar() : a->text()[amp + 1].toLower();
            };
            // An item added to a menu takes a letter no other item of it has.
            for (QAction* mine : top->menu()->actions()) {
                if (!added.count(mine->data().toUInt()))
                    continue;
                ++found;
                QVERIFY(!letter(mine).isNull());
                for (QAction* other : top->menu()->actions())
                    QVERIFY2(other == mine || other->isSeparator() || letter(other) != letter(mine),
                             qPrintable(mine->text() + " / " + other->text()));
            }
        }
        // An added item that is missing from the menus would skip the checks above unnoticed; the
        // count catches it.
        QCOMPARE(found, int(added.size()));
        // This goes over the actions at any depth below the main window, not just the added ones.
        // insert reports false for a key sequence already in the set, and the message names it.
        for (QAction* a : app->GetMainWnd()->findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts())
                QVERIFY2(shortcuts.insert(k.toString()).second, qPrintable(k.toString()));
        QVERIFY(shortcuts.count(QStringLiteral("Ctrl++")) &&
                shortcuts.count(QStringLiteral("Ctrl+-")) &&
                shortcuts.count(QStringLiteral("Ctrl+0")));
        // Alt+V then M still opens the mini-map.
        QMenu* view = TopMenu(*app->GetMainWnd(), QStringLiteral("&View"));
        QAction* m = nullptr;
        for (QAction* a : view->actions())
            if (a->text().contains(QStringLiteral("&M")))
                m = a;
        QVERIFY(m);
        QCOMPARE(m->data().toUInt(), ID_VIEW_MINIMAP);
    }

    void zoomShortcutsZoomTheActivePane() {
        auto app = StartEditor(WriteMapFile(TestFolder() + "/zoom.vv4"));
        CKromeditView* view = Active(*app)->GetActiveView();
        app->GetMainWnd()->activateWindow();
        // A window's shortcuts work only while it is active, so keys sent earlier could be lost.
        QVERIFY(QTest::qWaitForWindowActive(app->GetMainWnd()));
        QTest::keyClick(app->GetMainWnd(), Qt::Key_Minus, Qt::ControlModifier);
        Settle();
        // The number grows as the view zooms out: 1 is actual size and the first step out gives 2.
        QCOMPARE(view->GetZoom(), 2);
        // One more step out and one back in must end where they began, at 2. That also leaves the
        // view away from 1, so the reset by Ctrl+0 can be seen.
        QTest::keyClick(app->GetMainWnd(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(app->GetMainWnd(), Qt::Key_Plus, Qt::ControlModifier);
        Settle();
        QCOMPARE(view->GetZoom(), 2);
        QTest::keyClick(app->GetMainWnd(), Qt::Key_0, Qt::ControlModifier);
        Settle();
        QCOMPARE(view->GetZoom(), 1);
    }
};

// Supplies main with an application object and runs the private slots as tests. The .moc include
// must follow because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(MapInsightTest)
#include "MapInsightTest.moc"
