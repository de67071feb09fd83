#pragma once
// Preferences: the editor's settings beyond the 0.5 editor, one control and one line of
// explanation for each row of SettingRows(). OK hands the values back, Cancel keeps them.
//
// The shell runs it from Edit > Preferences...:
//
//     CPreferencesDlg dialog(mainWindow);
//     EditorSettings settings = current;
//     if (dialog.Run(settings)) { SaveEditorSettings(settings); apply settings; }
#include <vector>

#include "platform/DialogBase.h"
#include "view/EditorSettings.h"

class QCheckBox;
class QSpinBox;
class QWidget;

class CPreferencesDlg : public CDialogBase {
    Q_OBJECT
public:
    EditorSettings m_settings;

    explicit CPreferencesDlg(QWidget* parent = nullptr);

    // One modal run from settings; false on Cancel, Escape or the close box, settings then as
    // they were.
    bool Run(EditorSettings& settings);

    // The control of a row (a QSpinBox or a QCheckBox), for whoever drives the dialog.
    QWidget* Control(int row) const { return m_controls[static_cast<size_t>(row)]; }

protected:
    void DoDataExchange(bool save) override;

private:
    std::vector<QWidget*> m_controls;
};
