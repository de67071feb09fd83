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
        {"MiniMapMovesView", "Click on the &mini-map moves the view",
         "A click or a drag on the mini-map centres the map window's active pane on that cell.",
         SettingKind::Switch, 0, 1, nullptr, &EditorSettings::m_bMiniMapMovesView},
        {"MiniMapShowsView", "Show the &view on the mini-map",
         "The mini-map frames the part of the map that the active pane shows.", SettingKind::Switch,
         0, 1, nullptr, &EditorSettings::m_bMiniMapShowsView},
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
