#pragma once
// Driving the real editor in a test: the application started as InitInstance starts it, the
// modal windows it opens answered one after the other as a user answers them.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class CKromeditApp;
class CMainFrame;
class QAction;
class QMenu;

// The answers to the next modal windows, in order; each one runs once its window is the
// active modal widget. Records what every window it answered said.
class ModalScript : public QObject {
public:
    using Answer = std::function<void(QWidget&)>;
    ModalScript();
    ~ModalScript() override;
    ModalScript& Then(Answer answer);
    // Texts of the windows answered so far: a message box's text, else the window title.
    const QStringList& Seen() const { return m_seen; }
    // The line under the text of each window answered (a message box's detail), else empty.
    const QStringList& Details() const { return m_details; }
    bool Done() const { return m_answers.empty(); }

private:
    void Poll();
    QTimer m_timer;
    std::deque<Answer> m_answers;
    QPointer<QWidget> m_last;
    QStringList m_seen;
    QStringList m_details;
};

// Common answers.
ModalScript::Answer PressKey(int key, Qt::KeyboardModifiers modifiers = {});
ModalScript::Answer PressButton(QMessageBox::StandardButton button);
ModalScript::Answer ClickText(const QString& text);
// A file dialog that picks path.
ModalScript::Answer ChooseFile(const QString& path);

// InitInstance with About closed by Return, or with the script answering every window up to and
// including About.
std::unique_ptr<CKromeditApp> StartEditor(const QString& commandLine = QString(),
                                          ModalScript* before = nullptr);

// A 32 x 32 map file written by kromedit-cli, for use before the editor has its data.
QString WriteMapFile(const QString& path, int size = 32);
// A temporary folder for the test's files.
QString TestFolder();

// The menu bar's shown top-level menu with this title ("&Edit"), and an action by its command in a
// menu tree; the menu is opened as a user opens it, so its update rules run.
QMenu* TopMenu(CMainFrame& frame, const QString& title);
QAction* OpenAndFind(QMenu* menu, unsigned id);
// Flushes the windows' deferred deletions and the idle updates.
void Settle();
