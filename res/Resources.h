#pragma once
// The program's resources as data: strings, menus 128 and 129, the prompts and tooltips of the
// commands, the shortcut table and the toolbar's buttons. The shell builds its windows from these
// tables with loops.
#include <span>

namespace res {

constexpr const char* kAppName = "kromedit";                  // string 57344
constexpr const char* kMainCaption = "Kromhold Editor";       // string 128
constexpr const char* kIdleStatusText = "For Help, press F1"; // string 57345
// String 129: window title, document name, New-dialog name, filter name, filter extension, file
// type identifier, file type name.
constexpr const char* kDocTemplateString = "\nkromed\nkromed\nKromhold Map Files (*.vv4)\n.vv4\n"
                                           "Kromedit.Document\nkromed Document";

enum class MenuRowKind { Popup, Item, Separator, EndPopup, RecentFiles };

struct MenuRow {
    MenuRowKind kind;
    unsigned id;
    const char* text;
};

// Menu 128 while no map is open, menu 129 while a map window is active. A popup runs to its
// EndPopup; RecentFiles stands for the four entries of the recent-file list.
std::span<const MenuRow> Menu128();
std::span<const MenuRow> Menu129();

struct CommandText {
    unsigned id;
    const char* prompt;  // status pane 0 while the item is highlighted
    const char* tooltip; // null: none
};
std::span<const CommandText> CommandTexts();

struct Shortcut {
    const char* keys; // in the portable notation of key sequences, "Ctrl+N"
    unsigned id;
};
std::span<const Shortcut> Shortcuts();

// The 21 buttons and their gaps (0) in order; button n takes image n of the strip.
std::span<const unsigned> ToolbarButtons();
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

} // namespace res
