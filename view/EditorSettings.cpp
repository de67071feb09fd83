#include "view/EditorSettings.h"

#include "document/UndoHistory.h"

std::span<const SettingRow> SettingRows() {
    static const SettingRow kRows[] = {
        {"UndoLevels", "&Undo levels:",
         "How many steps Edit > Undo takes back; 1 undoes only the tiles of the last press.",
         SettingKind::Number, kMinUndoLevels, kMaxUndoLevels, &EditorSettings::m_nUndoLevels},
        {"SmoothStrokes", "&Smooth strokes",
         "A fast stroke paints every cell on its way, not only the cells the pointer rests on.",
         SettingKind::Switch, 0, 1, nullptr, &EditorSettings::m_bSmoothStrokes},
        {"UnitClipboard", "Units on the clip&board",
         "Cut, Copy and Paste carry the selected units, as lines of kromedit-cli's edit language.",
         SettingKind::Switch, 0, 1, nullptr, &EditorSettings::m_bUnitClipboard},
    };
    return kRows;
}

int SettingValue(const SettingRow& row, const EditorSettings& settings) {
    return row.kind == SettingKind::Number ? settings.*row.number : (settings.*row.flag ? 1 : 0);
}

bool SetSettingValue(const SettingRow& row, EditorSettings& settings, int value) {
    const EditorSettings defaults;
    const bool inRange = value >= row.minimum && value <= row.maximum;
    if (!inRange)
        value = SettingValue(row, defaults);
    if (row.kind == SettingKind::Number)
        settings.*row.number = value;
    else
        settings.*row.flag = value != 0;
    return inRange;
}
