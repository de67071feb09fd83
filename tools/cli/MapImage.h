#pragma once
// A map drawn as a PNG in the document's colours, rendered and encoded in bands of cell rows
// so that even the largest map needs only a few megabytes.
#include <cstdio>
#include <functional>

class CKromeditDoc;

struct MapImageOptions {
    bool oil = false;         // the oil amounts over the water cells
    bool passability = false; // each cell tinted by what may stand there
    int scale = 1;            // 1, or 2, 4, 8: each pixel the average of its scale x scale block
    bool progress = false;    // "rows done of rows" on standard error
    // Threads that render and compress bands at once; 0 for one a core. One writes the very
    // bytes of a single zlib stream; more write the same pixels in independently deflated
    // pieces of one stream.
    int jobs = 0;
    // Called after each band with the picture's rows done and its height; false stops the
    // picture there (WriteMapImage then answers ECANCELED).
    std::function<bool(int rowsDone, int rows)> onBand;
};

// The whole map at 32 pixels a cell (divided by the scale): tiles, units, selection frames.
// Indexed at scale 1, RGB when scaled. 0, or the errno of the failed write (ECANCELED when
// onBand stopped it).
int WriteMapImage(FILE* out, const CKromeditDoc& doc, const MapImageOptions& options);
// The mini-map picture, one pixel a cell.
int WriteMiniMapImage(FILE* out, const CKromeditDoc& doc);
