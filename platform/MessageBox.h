#pragma once
// Message boxes captioned with the application's name, and the desktop program's answers to
// the core's reports: document messages, disk errors and fatal errors.
#include <QMessageBox>
#include <QString>

#include "platform/DocumentBase.h"

// The caption of every message box ("kromedit").
void SetMessageBoxCaption(const QString& caption);
const QString& MessageBoxCaption();

// A modal box over the active window; returns the button the user chose. detail, when given,
// is the line under the text.
QMessageBox::StandardButton
ShowMessageBox(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
               QMessageBox::Icon icon = QMessageBox::Warning,
               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
               const QString& detail = QString());

// The document machinery's messages as message boxes; a file's message keeps its text and
// names the file and the system's reason on the line under it ("PATH: REASON").
class CMessageBoxMessages : public CDocumentMessages {
public:
    void ShowMessage(const std::string& text) override;
    void ShowFileMessage(const std::string& text, const std::string& path,
                         const std::string& reason) override;
};

// Installs the engine's reporters of the desktop program: a disk error shows its message box
// and returns, so that the failed query is asked again; a fatal error also shows its text in a
// box before the process ends, for a user who started the program from a menu.
void InstallDesktopErrorReporters();
