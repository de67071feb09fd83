#pragma once
// The editor's settings in the profile, each row of SettingRows() under "Settings/". A value
// that is missing, not a number or out of its range reads as the default.
#include "view/EditorSettings.h"

EditorSettings LoadEditorSettings();
void SaveEditorSettings(const EditorSettings& settings);
