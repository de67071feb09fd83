#pragma once
// The program's resources as data: strings, the two menu bars, the commands' texts and keys (from
// the command table, res/Commands.def) and the toolbar's buttons. The shell builds its windows
// from these tables with loops.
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
    unsigned id;       // an Item's command; its text is the command's menu text
    const char* title; // a Popup's
};

// The menu bar while no map is open, and while a map window is active. A popup runs to its
// EndPopup; RecentFiles stands for the four entries of the recent-file list.
std::span<const MenuRow> NoMapMenu();
std::span<const MenuRow> MapOpenMenu();

// A command's texts and keys, one row of the command table.
struct CommandRow {
    unsigned id;
    const char* menuText; // null: in no menu
    const char* prompt;   // status pane 0 while the item is highlighted
    const char* tooltip;  // null: none
    const char* keys;     // in the portable notation of key sequences, "; " between two; or null
};
std::span<const CommandRow> Commands();
// Null when id is no command.
const CommandRow* FindCommand(unsigned id);

// The toolbar's buttons in order, 0 for a gap between groups; button n takes image n of the
// strip.
std::span<const unsigned> ToolbarButtons();
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

} // namespace res
