#pragma once
// A map's whole state as one JSON object.
#include <string>

class CKromeditDoc;

// width, height, sides, units (in list order), tiles, squares and oil, rows from the top; with
// editState also whether the document is modified and can undo.
std::string MapJson(const CKromeditDoc& doc, bool editState);
