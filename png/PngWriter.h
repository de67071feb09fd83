#pragma once
// PNG pictures, 8-bit indexed with a palette, 8-bit RGB or RGBA, streamed: rows go in by bands and
// leave compressed, so a picture never needs to be held whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

// Raw picture data (filter bytes and rows) deflated on its own, as one piece of a zlib stream
// whose pieces are made on several threads: the last piece ends the stream's blocks, every other
// ends on a byte with a sync flush, so that joined in order they are one stream.
struct DeflatedPiece {
    std::vector<uint8_t> bytes;
    uLong adler = 1; // adler32 of the raw data
    size_t rawSize = 0;
    bool ok = false;
};
DeflatedPiece DeflatePiece(const uint8_t* raw, size_t size, bool last);

class CPngWriter {
public:
    enum class Colour { Indexed, Rgb, Rgba };

    // palette: 256 triples red, green, blue for Indexed; unused otherwise. Writes the header.
    CPngWriter(FILE* out, int width, int height, Colour colour, const uint8_t* palette);
    CPngWriter(const CPngWriter&) = delete;
    CPngWriter& operator=(const CPngWriter&) = delete;
    ~CPngWriter();

    // rows rows of width pixels (3 bytes each for Rgb, 4 for Rgba), stride bytes apart.
    bool WriteRows(const uint8_t* pixels, size_t stride, int rows);
    // Instead of WriteRows: pieces of the data in order, each of rows rows; the stream's check
    // value comes from theirs. The last must be deflated as the last.
    bool WritePiece(const DeflatedPiece& piece, int rows);
    // After the last row: the rest of the data and the end chunk. False if any write failed or
    // the rows did not add up to the height.
    bool Finish();
    // errno of the first failed write, 0 when none failed.
    int Error() const { return m_nError; }

private:
    void PutChunk(const char* tag, const uint8_t* body, size_t size);
    bool Deflate(const uint8_t* data, size_t size, int flush);

    FILE* m_pOut;
    int m_nHeight, m_nRowsDone = 0;
    size_t m_nRowBytes;
    z_stream m_zip{};
    bool m_bZipReady = false;
    std::vector<uint8_t> m_packed;
    int m_nError = 0;
    // Pieces written so far and the check value of their data.
    bool m_bPieces = false;
    uLong m_nAdler = 1;
};

// A whole 8-bit indexed picture into a file, replaced whole or not at all. False if it cannot
// be written.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     size_t stride, const uint8_t rgb[768]);

// rgba holds width * height pixels of red, green, blue, alpha (not premultiplied), row by row.
bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba);
