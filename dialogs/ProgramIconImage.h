#pragma once
// The program's icon for the desktop shell's windows, drawn by our own painter.
#include <QIcon>
#include <QPixmap>
#include <initializer_list>

QPixmap ProgramIconPixmap(int size);
// Every size the icon theme gets, for QWidget::setWindowIcon; each painted when first asked for.
QIcon ProgramIcon();
// The icon offered at these sizes alone, each painted when first asked for.
QIcon ProgramIcon(std::initializer_list<int> sizes);
