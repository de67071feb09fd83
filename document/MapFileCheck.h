#pragma once
// What is wrong in a map file's chunks, found by walking them as the reader does: for
// "kromedit-cli check" and its messages. The reader itself stays as the editor has it; a
// finding marked fatal is one that makes the reader refuse the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class MapFileFindingKind {
    ShortFile,      // shorter than the 24-byte "TYPE" chunk
    Signature,      // no "TYPE" chunk of 16 bytes holding "KROM MAP" at the start
    CutTag,         // the file ends inside a tag
    NoLength,       // the file ends before a chunk's length
    BodyPastEnd,    // a body, sized by the map, runs past the end of the file
    LengthPastEnd,  // a skipped chunk's length runs past the end of the file
    LengthMismatch, // a length that disagrees with the body the map's size makes
    BadSize,        // a "DIM " size outside 1 to the largest map
    Repeated,       // a chunk that occurs again; the later one counts
    MatrixSize,     // a matrix read for another size than the map's in the end
    NoTiles,        // no "MTXM" chunk
    UnitRemainder,  // a "UNIT" length that is no multiple of 8
    UnitsPastEnd,   // unit records that run past the end of the file
};

inline constexpr size_t kNoOffset = size_t(-1);

struct MapFileFinding {
    MapFileFindingKind kind;
    char tag[5] = {};          // the chunk's tag, "" where none applies
    size_t offset = kNoOffset; // of the chunk's tag in the file
    bool fatal = false;        // the reader refuses the file for it
    // Per kind: lengths, sizes, bytes left, the earlier offset (see the text).
    uint64_t a = 0, b = 0, c = 0, d = 0;
};

std::vector<MapFileFinding> CheckMapFile(std::span<const uint8_t> bytes);

// "file-short", "chunk-length", ...
const char* MapFileFindingName(MapFileFindingKind kind);
// One line, e.g. "chunk "MTXM" at byte 86: its body of 2048 bytes (32 x 32 cells) runs past
// the end of the file, 100 bytes after the header".
std::string MapFileFindingText(const MapFileFinding& finding);
