#pragma once
// The map's whole state as one JSON object, written as it goes, so that memory stays with the
// map and not with the text.
#include <cstdio>

class CKromeditDoc;

// With editState also "modified" and "can_undo".
void WriteMapJson(FILE* out, const CKromeditDoc& doc, bool editState);
