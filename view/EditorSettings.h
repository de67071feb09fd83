#pragma once
// The editor's settings beyond the 0.5 editor, one row each: its key under "Settings/" in the
// profile, its text and one-line explanation in the Preferences dialog, and its range. Every
// default is the 0.5 editor's behaviour. Adding a setting is a member here and a row in
// EditorSettings.cpp; the dialog and the profile read the rows.
#include <span>

struct EditorSettings {
    int m_nUndoLevels = 1; // 1..256; 1 is the one-step copy of the tiles
    bool m_bSmoothStrokes =
        false; // a stroke paints every cell on the line between two pointer cells
    bool m_bUnitClipboard = false;    // Cut, Copy and Paste carry units
    bool m_bMiniMapMovesView = false; // a click on the mini-map centres the active pane there
    bool m_bMiniMapShowsView = false; // the mini-map frames what the active pane shows

    bool operator==(const EditorSettings&) const = default;
};

enum class SettingKind { Number, Switch };

struct SettingRow {
    const char* key;         // under "Settings/" in the profile
    const char* text;        // the dialog's label, with its mnemonic
    const char* explanation; // the line under it
    SettingKind kind;
    int minimum;
    int maximum;
    int EditorSettings::*number = nullptr; // Number
    bool EditorSettings::*flag = nullptr;  // Switch
};

std::span<const SettingRow> SettingRows();

// A setting's value as a number (a switch is 0 or 1).
int SettingValue(const SettingRow& row, const EditorSettings& settings);
// A value out of the row's range leaves the default; false then.
bool SetSettingValue(const SettingRow& row, EditorSettings& settings, int value);
