#pragma once
// The program's icon for the desktop shell's windows, drawn by our own painter.
#include <QIcon>
#include <QPixmap>

QPixmap ProgramIconPixmap(int size);
// Every size the icon theme gets, for QWidget::setWindowIcon.
QIcon ProgramIcon();
