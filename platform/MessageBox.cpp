#include "platform/MessageBox.h"

#include <QApplication>
#include <QWidget>

#include "engine/FatalError.h"
#include "engine/FileLayer.h"

namespace {

QString& Caption() {
    static QString caption = QStringLiteral("kromedit");
    return caption;
}

void DesktopDiskError() {
    ShowMessageBox(QStringLiteral("A disk error has occurred."), QMessageBox::Ok,
                   QMessageBox::Critical);
}

void DesktopFatalExit() {
    // The text is already on standard output; the box repeats it without the frame of blank
    // lines around it.
    ShowMessageBox(QString::fromLocal8Bit(FatalErrorText()).trimmed(), QMessageBox::Ok,
                   QMessageBox::Critical);
}

} // namespace

void SetMessageBoxCaption(const QString& caption) {
    Caption() = caption;
}

const QString& MessageBoxCaption() {
    return Caption();
}

QMessageBox::StandardButton ShowMessageBox(const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon,
                                           QMessageBox::StandardButton defaultButton) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icon, Caption(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CMessageBoxMessages::ShowMessage(const std::string& text) {
    ShowMessageBox(QString::fromStdString(text), QMessageBox::Ok, QMessageBox::Warning);
}

void InstallDesktopErrorReporters() {
    SetDiskErrorReporter(DesktopDiskError);
    SetFatalExitHook(DesktopFatalExit);
}
