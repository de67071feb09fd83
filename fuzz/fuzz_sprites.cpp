// Arbitrary bytes as one sprite entry of an archive: load its first K frames, then draw each
// kept frame plain and mirrored at clipped positions into a small surface. A refused sprite is
// fine; once the loader accepts one, the blitters run unchecked, so any out-of-bounds read, any
// write outside the drawn area, any pixel that differs from a checked decode and any kept byte
// that differs from the entry is a fault.
//
// Input: byte 0 picks the entry's method (bit 0: LZSS), K (1 + bits 1-3 mod 5) and the owner
// (bits 4-6, or the neutral owner 15 when bit 7 is set); byte 1 places the frames; the rest is
// the entry.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Blitters.h"
#include "engine/DataArchive.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/Heap.h"
#include "engine/Lzss.h"
#include "engine/Sprites.h"

#include "tools/packer/ArchivePacker.h"
#include "view/MapRenderer.h"

namespace {

constexpr uint16_t kSpriteFile = kFirstUnitSpriteFile;
constexpr int kSide = 96;
constexpr uint8_t kBackground = 0xEE;
constexpr int kClear = -1;

std::jmp_buf g_fatal;
bool g_armed = false;

// Outlives every run, so that no destructor is passed over by the jump out of a fatal error.
packer::Bytes g_archive;
std::unique_ptr<uint8_t[]> g_pixels;
std::unique_ptr<uint8_t[]> g_blank;
Surface g_surface{kSide, kSide, nullptr};

void BackToHarness(void) {
    if (g_armed)
        std::longjmp(g_fatal, 1);
}

// Opens the archive and loads the sprite; null when the engine ends in a fatal error. Nothing
// with a destructor lives in this frame.
void* LoadOrNull(FILE* stream, unsigned k) {
    if (setjmp(g_fatal) != 0) {
        g_armed = false;
        return nullptr;
    }
    g_armed = true;
    OpenDataArchive(stream);
    void* sprite = LoadSpriteFrames(kSpriteFile, k);
    g_armed = false;
    return sprite;
}

// One row of a frame decoded the slow way, with every read checked against the frame's end:
// a palette index per pixel, or kClear.
bool DecodeRow(const uint8_t* row, const uint8_t* end, int width, int* out) {
    int col = 0;
    while (col < width) {
        if (row >= end)
            return false;
        const uint8_t code = *row++;
        const int n = code & 0x7F;
        if (code & 0x80) {
            for (int i = 0; i < n && col < width; ++i)
                out[col++] = kClear;
            continue;
        }
        for (int i = 0; i < n && col < width; ++i) {
            if (row + i >= end)
                return false;
            out[col++] = row[i];
        }
        row += n;
    }
    return true;
}

// Compares the drawn area with what the decoded image says; after putting the background back
// there, the whole surface must be background again.
void CheckDrawnArea(const int* image, int w, int left, int top, const ClipBox& clip,
                    bool mirrored) {
    const uint8_t* tr = ColourTranslation();
    for (int row = 0; row < clip.height; ++row) {
        uint8_t* line = g_pixels.get() + size_t(top + row) * kSide + left;
        const int* source = image + size_t(clip.top + row) * w;
        for (int col = 0; col < clip.width; ++col) {
            const int shown = clip.left + col;
            const int p = source[mirrored ? w - 1 - shown : shown];
            if (line[col] != (p == kClear ? kBackground : tr[p]))
                std::abort();
        }
        std::memset(line, kBackground, size_t(clip.width));
    }
    if (std::memcmp(g_pixels.get(), g_blank.get(), size_t(kSide) * kSide) != 0)
        std::abort(); // a write outside the drawn area
}

// Blits at one position, from the runs and then from the frame decoded as the loader does it.
void BlitAndCheck(const SpriteFrame& frame, const DecodedFrame& decoded, const int* image, int left,
                  int top, bool mirrored) {
    const int w = frame.width, h = frame.height;
    ClipBox clip;
    if (!ClipFrameToSurface(left, top, w, h, kSide, kSide, clip))
        return;
    for (bool fromDecoded : {false, true}) {
        if (fromDecoded)
            BlitDecodedFrame(left, top, &decoded, &clip, mirrored);
        else if (mirrored)
            BlitFrameMirrored(left, top, &frame, &clip);
        else
            BlitFrame(left, top, &frame, &clip);
        CheckDrawnArea(image, w, left, top, clip, mirrored);
    }
}

uint32_t Get16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

// What the loader must have kept of the entry: its header with the count K, the first K
// records with their offsets moved to the block, and the data from frame 0's offset up to the
// first later record with data of its own (or to the entry's end).
void CheckKeptPart(const uint8_t* block, const uint8_t* entry, size_t entrySize, unsigned k) {
    const uint32_t count = Get16(entry);
    if (count < k || entrySize < 4 + 8 * size_t(count))
        std::abort();
    const uint32_t dataStart = Get32(entry + 8);
    size_t end = entrySize;
    for (uint32_t i = k; i < count; ++i) {
        const uint32_t offset = Get32(entry + 4 + 8 * i + 4);
        bool shared = false;
        for (unsigned j = 0; j < k; ++j)
            shared = shared || Get32(entry + 4 + 8 * j + 4) == offset;
        if (!shared) {
            end = offset; // which may be the entry's end itself
            break;
        }
    }
    if (end < dataStart || end > entrySize)
        std::abort();
    const uint32_t keptRecordsEnd = 4 + 8 * k;
    const size_t keep = end - dataStart;
    if (GuardedSize(block) != keptRecordsEnd + keep || Get16(block) != k ||
        std::memcmp(block + 2, entry + 2, 2) != 0 ||
        std::memcmp(block + keptRecordsEnd, entry + dataStart, keep) != 0)
        std::abort();
    for (unsigned j = 0; j < k; ++j) {
        const uint8_t* kept = block + 4 + 8 * j;
        const uint8_t* record = entry + 4 + 8 * j;
        if (std::memcmp(kept, record, 4) != 0 ||
            Get32(kept + 4) != Get32(record + 4) - dataStart + keptRecordsEnd)
            std::abort();
    }
}

void DrawFrames(const void* sprite, unsigned k, unsigned owner, uint8_t place) {
    // A copy of exactly the block's size, so that a read one byte past the kept data is caught,
    // not hidden by the heap's trailer.
    const uint32_t size = GuardedSize(sprite);
    std::unique_ptr<uint8_t[]> copy = std::make_unique<uint8_t[]>(size);
    std::memcpy(copy.get(), sprite, size);
    const uint8_t* end = copy.get() + size;

    DecodedFrame* decoded = DecodeSpriteFrames(copy.get());
    SetPlayerColours(owner);
    for (unsigned i = 0; i < k; ++i) {
        const SpriteFrame frame = GetSpriteFrame(copy.get(), i, nullptr, nullptr);
        const int w = frame.width, h = frame.height;
        // The renderer draws nothing of an empty frame.
        if (w == 0 || h == 0)
            continue;
        std::unique_ptr<int[]> image = std::make_unique<int[]>(size_t(w) * h);
        for (int r = 0; r < h; ++r) {
            const uint8_t* at = frame.data + 2 * r;
            if (at + 2 > end || !DecodeRow(frame.data + (at[0] | (at[1] << 8)), end, w,
                                           image.get() + size_t(r) * w))
                std::abort(); // the loader accepted a frame that reads past its block
        }
        // Wholly inside where it fits, cut on each side, only one column or row showing, wider
        // than the surface, and one place of the input's choosing.
        const int positions[][2] = {
            {2, 3},
            {-w / 2, -h / 2},
            {kSide - w / 2, kSide - h / 2},
            {1 - w, 1 - h},
            {kSide - 1, kSide - 1},
            {(kSide - w) / 2, (kSide - h) / 2},
            {-w / 3, kSide - h + 1},
            {(place * 7) % (kSide + w) - w + 1, (place * 13) % (kSide + h) - h + 1},
        };
        for (const auto& p : positions) {
            BlitAndCheck(frame, decoded[i], image.get(), p[0], p[1], false);
            BlitAndCheck(frame, decoded[i], image.get(), p[0], p[1], true);
        }
    }
    GuardedFree(decoded);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused sprite prints its fatal message; the fuzzer reports on standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    SetFatalExitHook(BackToHarness);
    SetExpectedSignature(24);
    RegisterUnpackMethod(&g_lzssMethod);
    ResetExitCallbacksForTests();
    g_pixels = std::make_unique<uint8_t[]>(size_t(kSide) * kSide);
    std::memset(g_pixels.get(), kBackground, size_t(kSide) * kSide);
    g_blank = std::make_unique<uint8_t[]>(size_t(kSide) * kSide);
    std::memset(g_blank.get(), kBackground, size_t(kSide) * kSide);
    g_surface.bits = g_pixels.get();
    SetCurrentSurface(&g_surface);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const bool lzss = mode & 1;
    const unsigned k = 1 + ((mode >> 1) & 7) % 5;
    const unsigned owner = (mode & 0x80) ? 15 : (mode >> 4) & 7;

    packer::ArchiveBuilder builder(kSpriteFile);
    builder.Add(kSpriteFile, packer::Bytes(data + 2, data + size),
                lzss ? packer::Method::Lzss : packer::Method::Stored);
    g_archive = builder.Build();
    FILE* stream = fmemopen(g_archive.data(), g_archive.size(), "rb");
    if (!stream)
        return 0;

    void* sprite = LoadOrNull(stream, k);
    if (sprite) {
        CheckKeptPart(static_cast<const uint8_t*>(sprite), data + 2, size - 2, k);
        DrawFrames(sprite, k, owner, data[1]);
        GuardedFree(sprite);
    }
    // The archive list closes the stream; a fatal error has closed it already and spent the
    // exit-callback table, which the next run needs fresh.
    CloseDataArchives(0);
    ResetExitCallbacksForTests();
    return 0;
}
