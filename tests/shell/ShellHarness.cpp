#include "ShellHarness.h"

#include <QAbstractItemView>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/KromeditApp.h"
#include "app/MainFrame.h"

ModalScript::ModalScript() {
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::Poll);
    m_timer.start();
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::Then(Answer answer) {
    m_answers.push_back(std::move(answer));
    return *this;
}

void ModalScript::Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == m_last || m_answers.empty() || !w->isVisible())
        return;
    m_last = w;
    auto* box = qobject_cast<QMessageBox*>(w);
    m_seen.append(box ? box->text() : w->windowTitle());
    m_details.append(box ? box->informativeText() : QString());
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    answer(*w);
}

ModalScript::Answer PressKey(int key, Qt::KeyboardModifiers modifiers) {
    return [key, modifiers](QWidget& w) {
        // The keys go to the window's focus, once the window has it.
        (void)QTest::qWaitForWindowActive(&w);
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && (focus == &w || w.isAncestorOf(focus)) ? focus : &w;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    };
}

ModalScript::Answer PressButton(QMessageBox::StandardButton button) {
    return [button](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        QVERIFY(box);
        QAbstractButton* b = box->button(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

ModalScript::Answer ClickText(const QString& text) {
    return [text](QWidget& w) {
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        QFAIL(qPrintable("no button " + text));
    };
}

ModalScript::Answer ChooseFile(const QString& path) {
    return [path](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        QVERIFY(dialog);
        // The name goes into the field at once (typing a path makes the dialog follow each
        // folder on the way) and Return confirms it.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        // The dialog reads its folder in the background and then selects the file it was
        // given, which takes the field over: the name is typed again until it stays.
        for (int steady = 0, tries = 0; steady < 3 && tries < 100; ++tries) {
            if (name->text() == path) {
                ++steady;
            } else {
                steady = 0;
                name->setText(path);
            }
            QTest::qWait(20);
        }
        // A file selected in the lists would be taken in place of the typed name.
        for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>())
            if (list->selectionModel())
                list->selectionModel()->clear();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

std::unique_ptr<CKromeditApp> StartEditor(const QString& commandLine, ModalScript* before) {
    ModalScript about;
    if (!before)
        about.Then(PressKey(Qt::Key_Return));
    auto app = std::make_unique<CKromeditApp>(commandLine);
    if (!app->InitInstance())
        return nullptr;
    // Keys go where a user's would: to the active main window.
    CMainFrame* main = app->GetMainWnd();
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        qWarning("the main window did not become active");
    return app;
}

QString TestFolder() {
    static QTemporaryDir dir;
    return dir.path();
}

QString WriteMapFile(const QString& path, int size) {
    QProcess::execute(QStringLiteral(KROMEDIT_CLI),
                      {QStringLiteral("-C"), QStringLiteral(KROMEDIT_BUILD_DIR),
                       QStringLiteral("new"), QString::number(size), path});
    return path;
}

QMenu* TopMenu(CMainFrame& frame, const QString& title) {
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu() && a->isVisible() && a->text() == title)
            return a->menu();
    return nullptr;
}

QAction* OpenAndFind(QMenu* menu, unsigned id) {
    if (!menu)
        return nullptr;
    menu->popup(QPoint(0, 0));
    QAction* found = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = OpenAndFind(a->menu(), id))
                found = inner;
        } else if (a->data().toUInt() == id) {
            found = a;
        }
    }
    menu->hide();
    return found;
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An event loop that really waits, so that the idle updates run as they do between a
        // user's actions (QTest::qWait only polls).
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
