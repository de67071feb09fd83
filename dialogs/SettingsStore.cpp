#include "dialogs/SettingsStore.h"

#include <QSettings>

namespace {

QString KeyOf(const SettingRow& row) {
    return QStringLiteral("Settings/") + QString::fromLatin1(row.key);
}

} // namespace

EditorSettings LoadEditorSettings() {
    EditorSettings settings;
    QSettings profile;
    for (const SettingRow& row : SettingRows()) {
        const QVariant value = profile.value(KeyOf(row));
        bool ok = false;
        const int number = value.toInt(&ok);
        if (value.isValid() && ok)
            SetSettingValue(row, settings, number);
    }
    return settings;
}

void SaveEditorSettings(const EditorSettings& settings) {
    QSettings profile;
    for (const SettingRow& row : SettingRows())
        profile.setValue(KeyOf(row), SettingValue(row, settings));
}
