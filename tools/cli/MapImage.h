#pragma once
// A map written as a PNG in the document's colours.
#include <string>

class CKromeditDoc;

// The whole map at 32 pixels a cell: tiles, units, selection frames and, with oil, the oil
// amounts. False if the file cannot be written.
bool WriteMapImage(const CKromeditDoc& doc, const std::string& path, bool oil);
// The mini-map picture, one pixel a cell.
bool WriteMiniMapImage(const CKromeditDoc& doc, const std::string& path);
