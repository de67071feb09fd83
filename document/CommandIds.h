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
