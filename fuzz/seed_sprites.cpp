// Writes the seed corpus of fuzz_sprites: valid sprites of several shapes, each behind the two
// control bytes the target reads (method, K and owner; placement), and damaged variants.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tests/sprites/SpriteBytes.h"

namespace {

using spritetest::Bytes;
using spritetest::EncodeFrameRows;
using spritetest::EncodeRow;
using spritetest::kClear;
using spritetest::Record;
using Row = std::vector<int>;

// A w x h image with a transparent band that moves from row to row, so that clip edges meet
// opaque and transparent runs alike; pixels run through the owner colours and index 0.
Bytes Picture(int w, int h, int tag) {
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y) {
        Row row(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x) {
            const int band = (x + y) % 9;
            row[size_t(x)] = band < 3 ? kClear : (tag + x * 3 + y) % 256;
        }
        rows.push_back(EncodeRow(row));
    }
    return EncodeFrameRows(rows);
}

// Header, records, then the data blocks in order.
Bytes Sprite(uint8_t boxW, uint8_t boxH, const std::vector<Record>& records,
             const std::vector<Bytes>& blocks) {
    return spritetest::BuildSprite({boxW, boxH, records, blocks});
}

// Byte 0: bit 0 LZSS, bits 1-3 K - 1, bits 4-6 owner, bit 7 neutral owner; byte 1 placement.
Bytes Input(bool lzss, unsigned k, unsigned owner, uint8_t place, const Bytes& sprite) {
    Bytes out = {uint8_t((lzss ? 1 : 0) | ((k - 1) << 1) | (owner << 4)), place};
    out.insert(out.end(), sprite.begin(), sprite.end());
    return out;
}

} // namespace

static bool WriteSeeds(const std::string& folder) {

    // One frame, its one record keeping all the data.
    const Bytes single = Sprite(32, 32, {{4, 6, 20, 14, 0}}, {Picture(20, 14, 200)});

    // Ten facing records: 5-9 share the data of 0-4, record 10 starts the next step's data.
    std::vector<Bytes> facings;
    std::vector<Record> walk;
    for (unsigned i = 0; i < 6; ++i)
        facings.push_back(Picture(int(10 + 3 * i), int(12 + 2 * i), int(205 + i)));
    for (unsigned i = 0; i < 10; ++i)
        walk.push_back({uint8_t(i), uint8_t(2 * i), uint8_t(10 + 3 * (i % 5)),
                        uint8_t(12 + 2 * (i % 5)), i % 5});
    walk.push_back({0, 0, 25, 22, 5});
    const Bytes facing = Sprite(48, 48, walk, facings);

    // Six frames, each with data of its own: K = 5 ends the kept data at record 5's offset.
    std::vector<Record> six;
    for (unsigned i = 0; i < 6; ++i)
        six.push_back({0, 0, uint8_t(10 + 3 * i), uint8_t(12 + 2 * i), i});
    const Bytes ownData = Sprite(40, 40, six, facings);

    // Wider and taller than the surface; the wide rows need runs split at 127.
    const Bytes wide = Sprite(255, 16, {{0, 0, 230, 6, 0}}, {Picture(230, 6, 17)});
    const Bytes tall = Sprite(16, 255, {{0, 0, 7, 200, 0}}, {Picture(7, 200, 90)});

    // Hand-made rows: empty transparent runs, a last run reaching past the width, index 0.
    const std::vector<Bytes> oddRows = {
        {0x80, 3, 0, 208, 209, 0x82, 0x80, 4, 210, 211, 1, 2},
        {0x85, 0x80, 5, 1, 2, 3, 4, 5, 6, 7},
        {9, 0, 0, 0, 208, 209, 210, 211, 0, 0},
    };
    const Bytes odd = Sprite(12, 4, {{1, 0, 9, 3, 0}}, {EncodeFrameRows(oddRows)});

    bool ok = true;
    ok = ok && WriteSeedFile(folder, "single-stored", Input(false, 1, 0, 0, single));
    ok = ok && WriteSeedFile(folder, "single-lzss", Input(true, 1, 3, 77, single));
    ok = ok && WriteSeedFile(folder, "facings-shared", Input(true, 5, 1, 140, facing));
    ok = ok && WriteSeedFile(folder, "facings-one", Input(false, 1, 6, 9, facing));
    ok = ok && WriteSeedFile(folder, "own-data", Input(false, 5, 7, 200, ownData));
    ok = ok && WriteSeedFile(folder, "wide", Input(true, 1, 2, 33, wide));
    ok = ok && WriteSeedFile(folder, "tall", Input(false, 1, 5, 250, tall));
    Bytes neutral = Input(false, 1, 0, 61, odd);
    neutral[0] |= 0x80;
    ok = ok && WriteSeedFile(folder, "odd-runs-neutral", neutral);

    // Damaged: a row offset past the end, an opaque run of length 0, data cut short, fewer
    // frames than K, frame 0's data not right after the records, a later offset past the end.
    Bytes farRow = single;
    farRow[12 + 3] = 0x7F; // row 1 at 0x7Fxx
    ok = ok && WriteSeedFile(folder, "bad-row-offset", Input(false, 1, 0, 5, farRow));
    Bytes zeroRun = odd;
    zeroRun[12 + 6] = 0;
    ok = ok && WriteSeedFile(folder, "bad-zero-run", Input(false, 1, 0, 5, zeroRun));
    ok = ok && WriteSeedFile(folder, "bad-cut",
                             Input(true, 1, 0, 5, Bytes(single.begin(), single.end() - 7)));
    ok = ok && WriteSeedFile(folder, "bad-few-frames", Input(false, 5, 0, 5, single));
    Bytes moved = facing;
    moved[8] = uint8_t(moved[8] + 2);
    ok = ok && WriteSeedFile(folder, "bad-first-offset", Input(false, 5, 0, 5, moved));
    Bytes farNext = facing;
    farNext[4 + 8 * 10 + 6] = 0x7F;
    ok = ok && WriteSeedFile(folder, "bad-next-offset", Input(false, 5, 0, 5, farNext));
    return ok;
}

int main(int argc, char** argv) {
    return SeedWriterMain(argc, argv, WriteSeeds);
}
