#include "res/Resources.h"

#include "interface/CommandIds.h"

namespace res {
namespace {

constexpr MenuRow Popup(const char* title) {
    return {MenuRowKind::Popup, 0, title};
}
constexpr MenuRow Item(unsigned id) {
    return {MenuRowKind::Item, id, nullptr};
}
constexpr MenuRow kSeparator{MenuRowKind::Separator, 0, nullptr};
constexpr MenuRow kEndPopup{MenuRowKind::EndPopup, 0, nullptr};
constexpr MenuRow kRecentFiles{MenuRowKind::RecentFiles, 0, nullptr};

// clang-format off
constexpr MenuRow kNoMapMenu[] = {
    Popup("&File"),
        Item(ID_FILE_NEW),
        Item(ID_FILE_OPEN),
        kSeparator,
        Item(ID_FILE_PRINT_SETUP),
        kSeparator,
        kRecentFiles,
        kSeparator,
        Item(ID_APP_EXIT),
    kEndPopup,
    Popup("&View"),
        Item(ID_VIEW_TOOLBAR),
        Item(ID_VIEW_STATUS_BAR),
    kEndPopup,
    Popup("&Help"),
        Item(ID_HELP_INDEX),
        Item(ID_HELP_USING),
        kSeparator,
        Item(ID_APP_ABOUT),
    kEndPopup,
};

constexpr MenuRow kMapOpenMenu[] = {
    Popup("&File"),
        Item(ID_FILE_NEW),
        Item(ID_FILE_OPEN),
        Item(ID_FILE_CLOSE),
        Item(ID_FILE_SAVE),
        Item(ID_FILE_SAVE_AS),
        Item(ID_FILE_EXPORT_PICTURE),
        kSeparator,
        Item(ID_FILE_PRINT),
        Item(ID_FILE_PRINT_PREVIEW),
        Item(ID_FILE_PRINT_SETUP),
        kSeparator,
        kRecentFiles,
        kSeparator,
        Item(ID_APP_EXIT),
    kEndPopup,
    Popup("&Edit"),
        Item(ID_EDIT_UNDO),
        Item(ID_EDIT_REDO),
        kSeparator,
        Item(ID_EDIT_CUT),
        Item(ID_EDIT_COPY),
        Item(ID_EDIT_PASTE),
        Item(ID_EDIT_DELETE),
        kSeparator,
        Item(ID_PLAYER_TYPES),
        kSeparator,
        Item(ID_EDIT_PREFERENCES),
    kEndPopup,
    Popup("&View"),
        Item(ID_VIEW_TOOLBAR),
        Item(ID_VIEW_STATUS_BAR),
        Item(ID_VIEW_ANIMATE),
        Item(ID_VIEW_MINIMAP),
        Item(ID_VIEW_OIL),
        Item(ID_VIEW_PASSABILITY),
        kSeparator,
        Item(ID_VIEW_ZOOM_IN),
        Item(ID_VIEW_ZOOM_OUT),
        Item(ID_VIEW_ZOOM_ACTUAL),
        kSeparator,
        Item(ID_VIEW_CHECK_LIST),
    kEndPopup,
    Popup("&Tools"),
        Item(ID_TOOL_GRAB),
        kSeparator,
        Popup("&Map"),
            Item(ID_SHADE_LIGHT),
            Item(ID_SHADE_DARK),
            kSeparator,
            Item(ID_PATTERN_CLEAN),
            Item(ID_PATTERN_FILLER),
            Item(ID_PATTERN_RANDOM),
            kSeparator,
            Item(ID_TOOL_WATER),
            Item(ID_TOOL_DIRT),
            Item(ID_TOOL_GRASS),
            Item(ID_TOOL_TREE),
            Item(ID_TOOL_ROCK),
            Item(ID_TOOL_HUMAN_WALL),
            Item(ID_TOOL_ORC_WALL),
        kEndPopup,
        kSeparator,
        Popup("&Human Air"),
            Item(ID_UNIT_FIRST + 40), // Flying Machine
            Item(ID_UNIT_FIRST + 42), // Griffon
        kEndPopup,
        Popup("H&uman Land"),
            Item(ID_UNIT_FIRST + 2), // Peasant
            Item(ID_UNIT_FIRST), // Foot Soldier
            Item(ID_UNIT_FIRST + 8), // Elvish Archer
            Item(ID_UNIT_FIRST + 6), // Knight
            Item(ID_UNIT_FIRST + 4), // Ballista
            Item(ID_UNIT_FIRST + 12), // Dwarven Bomb Squad
            Item(ID_UNIT_FIRST + 10), // Wizard
        kEndPopup,
        Popup("Hum&an Water"),
            Item(ID_UNIT_FIRST + 26), // Oil Tanker
            Item(ID_UNIT_FIRST + 28), // Transport
            Item(ID_UNIT_FIRST + 30), // Destroyer
            Item(ID_UNIT_FIRST + 32), // Battleship
            Item(ID_UNIT_FIRST + 34), // Carrier
            Item(ID_UNIT_FIRST + 36), // Minelayer
            Item(ID_UNIT_FIRST + 38), // Submarine
        kEndPopup,
        Popup("Huma&n Buildings"),
            Item(ID_UNIT_FIRST + 58), // Farm
            Item(ID_UNIT_FIRST + 60), // Barracks
            Item(ID_UNIT_FIRST + 62), // Church
            Item(ID_UNIT_FIRST + 64), // Tower
            Item(ID_UNIT_FIRST + 66), // Stables
            Item(ID_UNIT_FIRST + 68), // Inventor
            Item(ID_UNIT_FIRST + 70), // Aviary
            Item(ID_UNIT_FIRST + 72), // Shipyard
            Item(ID_UNIT_FIRST + 74), // Townhall
            Item(ID_UNIT_FIRST + 76), // Lumber Mill
            Item(ID_UNIT_FIRST + 78), // Foundry
            Item(ID_UNIT_FIRST + 80), // Armorer
            Item(ID_UNIT_FIRST + 82), // Weaponsmith
            Item(ID_UNIT_FIRST + 84), // Refinery
            Item(ID_UNIT_FIRST + 86), // Oil Rig
            Item(ID_UNIT_FIRST + 88), // Salvage
        kEndPopup,
        kSeparator,
        Popup("&Orc Air"),
            Item(ID_UNIT_FIRST + 41), // Balloon
            Item(ID_UNIT_FIRST + 43), // Dragon
        kEndPopup,
        Popup("O&rc Land"),
            Item(ID_UNIT_FIRST + 3), // Peon
            Item(ID_UNIT_FIRST + 1), // Grunt
            Item(ID_UNIT_FIRST + 9), // Troll
            Item(ID_UNIT_FIRST + 7), // Ogre
            Item(ID_UNIT_FIRST + 5), // Catapult
            Item(ID_UNIT_FIRST + 11), // Goblin Bombers
            Item(ID_UNIT_FIRST + 13), // Death Knight
        kEndPopup,
        Popup("Or&c Water"),
            Item(ID_UNIT_FIRST + 27), // Oil Tanker
            Item(ID_UNIT_FIRST + 29), // Transport
            Item(ID_UNIT_FIRST + 31), // Destroyer
            Item(ID_UNIT_FIRST + 33), // Battleship
            Item(ID_UNIT_FIRST + 35), // Carrier
            Item(ID_UNIT_FIRST + 37), // Minelayer
            Item(ID_UNIT_FIRST + 39), // Submarine
        kEndPopup,
        Popup("Orc &Buildings"),
            Item(ID_UNIT_FIRST + 59), // Farm
            Item(ID_UNIT_FIRST + 61), // Barracks
            Item(ID_UNIT_FIRST + 63), // Temple
            Item(ID_UNIT_FIRST + 65), // Tower
            Item(ID_UNIT_FIRST + 67), // Ogre Camp
            Item(ID_UNIT_FIRST + 69), // Inventor
            Item(ID_UNIT_FIRST + 71), // Aviary
            Item(ID_UNIT_FIRST + 73), // Shipyard
            Item(ID_UNIT_FIRST + 75), // Townhall
            Item(ID_UNIT_FIRST + 77), // Lumber Mill
            Item(ID_UNIT_FIRST + 79), // Foundry
            Item(ID_UNIT_FIRST + 81), // Armorer
            Item(ID_UNIT_FIRST + 83), // Weaponsmith
            Item(ID_UNIT_FIRST + 85), // Refinery
            Item(ID_UNIT_FIRST + 87), // Oil Rig
            Item(ID_UNIT_FIRST + 89), // Salvage
        kEndPopup,
        kSeparator,
        Item(ID_UNIT_LAST),
        kSeparator,
        Item(ID_TOOL_OIL),
        kSeparator,
        Popup("Brush &Size"),
            Item(ID_BRUSH_SIZE_1),
            Item(ID_BRUSH_SIZE_2),
            Item(ID_BRUSH_SIZE_3),
            Item(ID_BRUSH_SIZE_5),
        kEndPopup,
        Popup("Sha&pe"),
            Item(ID_SHAPE_POINT),
            Item(ID_SHAPE_RECTANGLE),
            Item(ID_SHAPE_FILL),
        kEndPopup,
    kEndPopup,
    Popup("&Owner"),
        Item(ID_OWNER_FIRST),
        Item(ID_OWNER_FIRST + 1),
        Item(ID_OWNER_FIRST + 2),
        Item(ID_OWNER_FIRST + 3),
        Item(ID_OWNER_FIRST + 4),
        Item(ID_OWNER_FIRST + 5),
        Item(ID_OWNER_FIRST + 6),
        Item(ID_OWNER_LAST),
    kEndPopup,
    Popup("&Window"),
        Item(ID_WINDOW_NEW),
        Item(ID_WINDOW_CASCADE),
        Item(ID_WINDOW_TILE),
        Item(ID_WINDOW_ARRANGE),
        Item(ID_WINDOW_SPLIT),
    kEndPopup,
    Popup("&Help"),
        Item(ID_HELP_INDEX),
        Item(ID_HELP_USING),
        kSeparator,
        Item(ID_APP_ABOUT),
    kEndPopup,
};

constexpr unsigned kGap = 0;
constexpr unsigned kToolbar[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, kGap,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, kGap,
    ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP, kGap,
    ID_SHADE_LIGHT, ID_SHADE_DARK, kGap,
    ID_PATTERN_CLEAN, ID_PATTERN_FILLER, ID_PATTERN_RANDOM, kGap,
    ID_TOOL_GRAB, ID_TOOL_WATER, ID_TOOL_DIRT, ID_TOOL_GRASS, ID_TOOL_TREE, ID_TOOL_ROCK,
    ID_TOOL_HUMAN_WALL, ID_TOOL_ORC_WALL,
};
// clang-format on

#define CMD_ROW(target, id, handler, rule, menu, prompt, tooltip, keys)                            \
    {id, menu, prompt, tooltip, keys},
constexpr CommandRow kCommands[] = {
#include "res/Commands.def"
};

} // namespace

std::span<const CommandRow> Commands() {
    return kCommands;
}

const CommandRow* FindCommand(unsigned id) {
    for (const CommandRow& row : kCommands)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::span<const MenuRow> NoMapMenu() {
    return kNoMapMenu;
}

std::span<const MenuRow> MapOpenMenu() {
    return kMapOpenMenu;
}

std::span<const unsigned> ToolbarButtons() {
    return kToolbar;
}

} // namespace res
