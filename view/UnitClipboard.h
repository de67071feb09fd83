#pragma once
// Units on the clipboard as text: a small part of kromedit-cli's edit language, one "place" line
// a unit under a comment line that marks the text as ours, so that a copy pastes into a text
// editor and into `kromedit-cli edit` as well as into another map.
#include <string>
#include <vector>

class CKromeditDoc;

// The first line of every copy.
extern const char* const kUnitClipboardHeader;

struct ClipUnit {
    int x;
    int y;
    int type;
    int owner; // player 1..8, as the edit language counts them
};

// The selected units in list order, each at its own cell. Units of an owner the edit language
// cannot name (only from a damaged file) are left out. Empty text when nothing is selected.
std::string CopySelectedUnits(const CKromeditDoc& doc, int* copied = nullptr);

// False, and units untouched, for text that is not a copy of ours.
bool ParseUnitClipboard(const std::string& text, std::vector<ClipUnit>& units);

struct PasteResult {
    int placed = 0;
    int refused = 0;
};

// Places the units with their top-left corner at the cell, keeping their places to each other
// and their owners; a group with sea or air units moves by even cells only, so that they keep
// standing on even cells. Each goes through the placement rules as the unit tool would; the
// refused ones are skipped. The placed units become the selection. One step of the history.
PasteResult PasteUnits(CKromeditDoc& doc, const std::vector<ClipUnit>& units, int cellX, int cellY);

// The status line's report of a paste.
std::string PasteReport(const PasteResult& result);
