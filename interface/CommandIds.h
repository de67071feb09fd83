#pragma once
// Command identifiers shared by the document, the tools and the command-line tool.
#include <cstdint>

constexpr unsigned ID_PLAYER_TYPES = 32800;

// Shade and variant rule of the terrain brush.
constexpr unsigned ID_SHADE_LIGHT = 32900;
constexpr unsigned ID_SHADE_DARK = 32901;
constexpr unsigned ID_PATTERN_CLEAN = 32902;
constexpr unsigned ID_PATTERN_FILLER = 32903;
constexpr unsigned ID_PATTERN_RANDOM = 32904;

// Brush size and shape of the terrain tools.
constexpr unsigned ID_BRUSH_SIZE_1 = 32920;
constexpr unsigned ID_BRUSH_SIZE_2 = 32921;
constexpr unsigned ID_BRUSH_SIZE_3 = 32922;
constexpr unsigned ID_BRUSH_SIZE_5 = 32923;
constexpr unsigned ID_SHAPE_POINT = 32925;
constexpr unsigned ID_SHAPE_RECTANGLE = 32926;
constexpr unsigned ID_SHAPE_FILL = 32927;

// Edit > Preferences.
constexpr unsigned ID_EDIT_PREFERENCES = 32830;

// Tools.
constexpr unsigned ID_TOOL_GRAB = 32905;
constexpr unsigned ID_TOOL_WATER = 32906;
constexpr unsigned ID_TOOL_DIRT = 32907;
constexpr unsigned ID_TOOL_GRASS = 32908;
constexpr unsigned ID_TOOL_TREE = 32909;
constexpr unsigned ID_TOOL_ROCK = 32910;
constexpr unsigned ID_TOOL_HUMAN_WALL = 32911;
constexpr unsigned ID_TOOL_ORC_WALL = 32912;
// Unit tools: unit type = identifier - ID_UNIT_FIRST.
constexpr unsigned ID_UNIT_FIRST = 33000;
constexpr unsigned ID_UNIT_LAST = 33092;
constexpr unsigned ID_TOOL_OIL = 33093;

// Owners: player number = identifier - ID_OWNER_FIRST.
constexpr unsigned ID_OWNER_FIRST = 33200;
constexpr unsigned ID_OWNER_LAST = 33207;

constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;

// View menu of the map window.
constexpr unsigned ID_VIEW_ANIMATE = 32810;
constexpr unsigned ID_VIEW_MINIMAP = 32811;
constexpr unsigned ID_VIEW_OIL = 32812;
constexpr unsigned ID_VIEW_ZOOM_IN = 32820;
constexpr unsigned ID_VIEW_ZOOM_OUT = 32821;
constexpr unsigned ID_VIEW_ZOOM_ACTUAL = 32822;
constexpr unsigned ID_VIEW_PASSABILITY = 32823;
constexpr unsigned ID_VIEW_CHECK_LIST = 32824;
// File > Export Picture...
constexpr unsigned ID_FILE_EXPORT_PICTURE = 32825;
// The Animate timer of the map window has the command's identifier.
constexpr unsigned ID_TIMER_ANIMATE = ID_VIEW_ANIMATE;

// The standard commands of the document/view framework, with their usual identifiers.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57608;
constexpr unsigned ID_FILE_MRU_FIRST = 57616;
constexpr unsigned ID_FILE_MRU_LAST = 57619;
constexpr unsigned ID_EDIT_DELETE = 57632;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_WINDOW_NEW = 57648;
constexpr unsigned ID_WINDOW_ARRANGE = 57649;
constexpr unsigned ID_WINDOW_CASCADE = 57650;
constexpr unsigned ID_WINDOW_TILE = 57651;
constexpr unsigned ID_WINDOW_SPLIT = 57653;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_HELP_INDEX = 57666;
constexpr unsigned ID_HELP_USING = 57667;
constexpr unsigned ID_CONTEXT_HELP = 57668;
constexpr unsigned ID_HELP = 57669;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;
