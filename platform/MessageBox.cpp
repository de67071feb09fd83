/*
 * Puts reports from the engine and the document code in front of the user as modal Qt boxes that
 * share one caption. Document messages arrive through CMessageBoxMessages, disk and fatal errors
 * through the two handlers that InstallDesktopErrorReporters registers. Both routes end in
 * ShowMessageBox, which needs a live QApplication and blocks until the box is closed.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include "engine/FatalError.h"
#include "engine/FileLayer.h"

namespace {

// A function-local static, built on first use, so a caption set during static initialization still
// works.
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

QMessageBox::StandardButton
ShowMessageBox(const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
               QMessageBox::StandardButton defaultButton, const QString& detail) {
    // An open modal dialog comes first, so that the box belongs to it and not to the window it
    // blocks. With neither, the box has no parent.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icon, Caption(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
        // A path is shown as it is, never read as markup.
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == detail)
                label->setTextFormat(Qt::PlainText);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CMessageBoxMessages::ShowMessage(const std::string& text) {
    ShowMessageBox(QString::fromStdString(text), QMessageBox::Ok, QMessageBox::Warning);
}

void CMessageBoxMessages::ShowFileMessage(const std::string& text, const std::string& path,
                                          const std::string& reason) {
    QString detail = QFile::decodeName(QByteArray::fromStdString(path));
    // "/a/b.txt" and "Permission denied" give "/a/b.txt: Permission denied"; an empty path leaves
    // the reason alone, and with both empty no second line is shown.
    if (!reason.empty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral(": ")) +
                  QString::fromLocal8Bit(reason.c_str());
    ShowMessageBox(QString::fromStdString(text), QMessageBox::Ok, QMessageBox::Warning,
                   QMessageBox::NoButton, detail);
}

void InstallDesktopErrorReporters() {
    SetDiskErrorReporter(DesktopDiskError);
    SetFatalExitHook(DesktopFatalExit);
}
