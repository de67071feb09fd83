#pragma once
// About: the program's name and version over its icon. Shown at every start and by Help >
// About: `CAboutDlg about(mainWindow); about.DoModal();`. OK, Escape and the close box close it.
#include "platform/DialogBase.h"

class CAboutDlg : public CDialogBase {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
