#include "engine/Sprites.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/DataArchive.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/Heap.h"

namespace {

constexpr uint16_t kNoFile = 0xFFFF;
constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kRecordBytes = 8;
constexpr unsigned kLastSpriteType = 92;
constexpr unsigned kLastFacingType = 57; // types up to here keep one frame per stored facing
constexpr unsigned kFacingFrames = 5;

// The sprite file of every unit type; types that never have a sprite hold kNoFile.
struct SpriteFileTable {
    uint16_t files[kUnitSpriteSlots];
    constexpr SpriteFileTable() : files() {
        for (uint16_t& f : files)
            f = kNoFile;
        for (unsigned t = 0; t <= 13; ++t)
            files[t] = static_cast<uint16_t>(1056 + t);
        constexpr uint16_t from26[] = {1070, 1071, 1050, 1051, 1072, 1073, 1052, 1053};
        for (unsigned i = 0; i < 8; ++i)
            files[26 + i] = from26[i];
        files[40] = 1049;
        files[41] = 1074;
        files[56] = 1075;
        files[57] = 1084;
        for (unsigned t = 58; t <= 65; ++t)
            files[t] = static_cast<uint16_t>(1103 + (t - 58));
        constexpr uint16_t from66[] = {1115, 1116, 1101, 1102, 1099, 1100, 1119,
                                       1120, 1111, 1112, 1113, 1114, 1121, 1122};
        for (unsigned i = 0; i < 14; ++i)
            files[66 + i] = from66[i];
        files[82] = 1117;
        files[83] = 1117;
        for (unsigned t = 84; t <= 87; ++t)
            files[t] = static_cast<uint16_t>(1123 + (t - 84));
        files[88] = 1097;
        files[89] = 1098;
        for (unsigned t = 90; t <= 92; ++t)
            files[t] = static_cast<uint16_t>(1127 + (t - 90));
    }
};
constexpr SpriteFileTable kSpriteFiles;

void* s_unitSprites[kUnitSpriteSlots] = {};
void* s_markerSprite = nullptr;
// Decoded when first drawn, which may be from several threads at once: most sprites of a data
// set are never drawn in a session, and decoding all of them was most of the start-up.
std::atomic<DecodedFrame*> s_decodedSprites[kUnitSpriteSlots] = {};
std::atomic<DecodedFrame*> s_decodedMarker = nullptr;
std::mutex s_decodeLock;

const DecodedFrame* DecodedOnce(std::atomic<DecodedFrame*>& slot, const void* sprite) {
    if (DecodedFrame* frames = slot.load(std::memory_order_acquire))
        return frames;
    if (!sprite)
        return nullptr;
    const std::lock_guard<std::mutex> lock(s_decodeLock);
    DecodedFrame* frames = slot.load(std::memory_order_relaxed);
    if (!frames) {
        frames = DecodeSpriteFrames(sprite);
        slot.store(frames, std::memory_order_release);
    }
    return frames;
}

inline uint32_t Get16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Whether every row of a frame lies inside the block and its runs cover the frame's width
// before the block ends. The blitters trust this, so it is the one place that looks.
bool FrameIsSound(const uint8_t* block, uint32_t size, uint32_t offset, unsigned w, unsigned h) {
    if (offset > size || size - offset < 2u * h)
        return false;
    const uint8_t* frame = block + offset;
    const uint32_t room = size - offset;
    for (unsigned r = 0; r < h; ++r) {
        uint32_t pos = Get16(frame + 2 * r);
        unsigned covered = 0;
        while (covered < w) {
            if (pos >= room)
                return false;
            const uint8_t code = frame[pos++];
            const unsigned n = code & 0x7F;
            if (code & 0x80) {
                covered += n;
                continue;
            }
            if (n == 0)
                return false;
            // Bytes of a run that reaches past the width are never read.
            const unsigned used = n < w - covered ? n : w - covered;
            if (room - pos < used)
                return false;
            pos += n;
            covered += n;
        }
    }
    return true;
}

constexpr uint8_t kOwnerColours = 208;

// One row's runs as pixels and mask, up to the frame's width, as the blitters read them.
void DecodeRow(const uint8_t* runs, unsigned width, uint8_t* pixels, uint8_t* mask) {
    unsigned col = 0;
    while (col < width) {
        const uint8_t code = *runs++;
        const unsigned n = code & 0x7F;
        if ((code & 0x80) == 0) {
            const unsigned take = n < width - col ? n : width - col;
            std::memcpy(pixels + col, runs, take);
            for (unsigned i = 0; i < take; ++i)
                mask[col + i] = static_cast<uint8_t>(runs[i] - kOwnerColours) < 4 ? 0xFF : 0x80;
            runs += n;
        }
        col += n;
    }
}

// Every frame record of a sprite block, with offsets counted from the block's start.
bool SpriteIsSound(const uint8_t* block, uint32_t size) {
    if (size < kHeaderBytes)
        return false;
    const unsigned count = Get16(block);
    if (size - kHeaderBytes < kRecordBytes * count)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* rec = block + kHeaderBytes + kRecordBytes * i;
        if (!FrameIsSound(block, size, Get32(rec + 4), rec[2], rec[3]))
            return false;
    }
    return true;
}

} // namespace

void* LoadSpriteFrames(uint16_t f, unsigned k) {
    if (f == kNoFile)
        return nullptr;
    const uint32_t size = DataEntrySize(f);
    uint8_t header[kHeaderBytes];
    if (size < kHeaderBytes)
        FatalError("data file error");
    ReadDataEntry(header, kHeaderBytes);
    const uint32_t count = Get16(header);
    const uint32_t recordsEnd = kHeaderBytes + kRecordBytes * count;
    // Fewer frames than asked for would leave callers reading records that are not there.
    if (count < k || size < recordsEnd)
        FatalError("data file error");

    const uint32_t keptRecordsEnd = kHeaderBytes + kRecordBytes * k;
    uint8_t* records = nullptr;
    uint32_t dataStart = recordsEnd;
    uint32_t keep = size - recordsEnd;
    if (k > 0) {
        records = static_cast<uint8_t*>(GuardedAlloc(kRecordBytes * k));
        ReadDataEntry(records, kRecordBytes * k);
        dataStart = Get32(records + 4);
        // The first step's frames lead the data, so the kept part starts right after the
        // records; anything else would relocate the offsets onto the wrong bytes.
        bool sound = dataStart == recordsEnd;
        // Frames after the first K that share their data change nothing; the first that has
        // data of its own marks where the kept part ends.
        bool ended = false;
        uint8_t rec[kRecordBytes];
        for (uint32_t i = k; i < count; ++i) {
            ReadDataEntry(rec, kRecordBytes);
            if (ended)
                continue;
            const uint32_t offset = Get32(rec + 4);
            bool shared = false;
            for (unsigned j = 0; j < k && !shared; ++j)
                shared = Get32(records + kRecordBytes * j + 4) == offset;
            if (!shared) {
                ended = true;
                sound = sound && offset > dataStart && offset <= size;
                keep = offset - dataStart;
            }
        }
        if (!sound) {
            GuardedFree(records);
            FatalError("data file error");
        }
    } else if (count > 0) {
        uint8_t rec[kRecordBytes];
        for (uint32_t i = 0; i < count; ++i)
            ReadDataEntry(rec, kRecordBytes);
    }

    uint8_t* block = static_cast<uint8_t*>(GuardedAlloc(keptRecordsEnd + keep));
    std::memcpy(block, header, kHeaderBytes);
    block[0] = static_cast<uint8_t>(k);
    block[1] = static_cast<uint8_t>(k >> 8);
    if (k > 0) {
        std::memcpy(block + kHeaderBytes, records, kRecordBytes * k);
        GuardedFree(records);
    }
    if (keep > 0)
        ReadDataEntry(block + keptRecordsEnd, keep);

    bool sound = true;
    for (unsigned j = 0; j < k; ++j) {
        uint8_t* rec = block + kHeaderBytes + kRecordBytes * j;
        const uint32_t offset = Get32(rec + 4);
        if (offset < dataStart || offset - dataStart >= keep) {
            sound = false;
            break;
        }
        Put32(rec + 4, offset - dataStart + keptRecordsEnd);
    }
    if (!sound || !SpriteIsSound(block, keptRecordsEnd + keep)) {
        GuardedFree(block);
        FatalError("data file error");
    }
    return block;
}

DecodedFrame* DecodeSpriteFrames(const void* sprite) {
    const uint8_t* block = static_cast<const uint8_t*>(sprite);
    const unsigned count = Get16(block);
    const size_t header = (count * sizeof(DecodedFrame) + 15) & ~size_t(15);
    // Never an empty block, even for a sprite without frames.
    size_t bytes = header + 16;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* rec = block + kHeaderBytes + kRecordBytes * i;
        bytes += 4 * size_t(rec[2]) * rec[3];
    }
    uint8_t* out = static_cast<uint8_t*>(GuardedAlloc(static_cast<uint32_t>(bytes)));
    std::memset(out, 0, bytes);
    auto* frames = reinterpret_cast<DecodedFrame*>(out);
    uint8_t* at = out + header;
    for (unsigned i = 0; i < count; ++i) {
        const SpriteFrame f = GetSpriteFrame(sprite, i, nullptr, nullptr);
        const size_t w = f.width, area = w * f.height;
        uint8_t* pixels = at;
        uint8_t* mask = at + area;
        uint8_t* mirroredPixels = at + 2 * area;
        uint8_t* mirroredMask = at + 3 * area;
        at += 4 * area;
        for (size_t r = 0; r < f.height; ++r) {
            DecodeRow(f.data + Get16(f.data + 2 * r), f.width, pixels + r * w, mask + r * w);
            for (size_t c = 0; c < w; ++c) {
                mirroredPixels[r * w + c] = pixels[r * w + w - 1 - c];
                mirroredMask[r * w + c] = mask[r * w + w - 1 - c];
            }
        }
        new (&frames[i]) DecodedFrame{int16_t(f.width), int16_t(f.height), pixels, mask,
                                      mirroredPixels,   mirroredMask};
    }
    return frames;
}

void LoadUnitSprites(void) {
    ReleaseUnitSprites(0);
    // Registered first, so that a bad sprite halfway through still has the others released.
    AddExitCallback(ReleaseUnitSprites);
    uint8_t* marker = static_cast<uint8_t*>(LoadDataEntry(kMarkerSpriteFile, nullptr));
    // The renderer draws the marker's frame 2 under flyers.
    if (!SpriteIsSound(marker, GuardedSize(marker)) || Get16(marker) < 3) {
        GuardedFree(marker);
        FatalError("data file error");
    }
    s_markerSprite = marker;
    for (unsigned type = 0; type <= kLastSpriteType; ++type) {
        const unsigned k = type <= kLastFacingType ? kFacingFrames : 1;
        s_unitSprites[type] = LoadSpriteFrames(kSpriteFiles.files[type], k);
    }
}

void ReleaseUnitSprites(int32_t) {
    for (void*& sprite : s_unitSprites) {
        if (sprite)
            GuardedFree(sprite);
        sprite = nullptr;
    }
    for (std::atomic<DecodedFrame*>& slot : s_decodedSprites)
        if (DecodedFrame* frames = slot.exchange(nullptr))
            GuardedFree(frames);
    if (DecodedFrame* frames = s_decodedMarker.exchange(nullptr))
        GuardedFree(frames);
    if (s_markerSprite)
        GuardedFree(s_markerSprite);
    s_markerSprite = nullptr;
}

const void* UnitSprite(unsigned type) {
    return type < kUnitSpriteSlots ? s_unitSprites[type] : nullptr;
}

const void* MarkerSprite(void) {
    return s_markerSprite;
}

const DecodedFrame* DecodedUnitSprite(unsigned type) {
    return type < kUnitSpriteSlots ? DecodedOnce(s_decodedSprites[type], s_unitSprites[type])
                                   : nullptr;
}

const DecodedFrame* DecodedMarkerSprite(void) {
    return DecodedOnce(s_decodedMarker, s_markerSprite);
}

SpriteFrame GetSpriteFrame(const void* sprite, unsigned i, int* boxWidth, int* boxHeight) {
    const uint8_t* block = static_cast<const uint8_t*>(sprite);
    const uint8_t* rec = block + kHeaderBytes + kRecordBytes * i;
    if (boxWidth)
        *boxWidth = block[2];
    if (boxHeight)
        *boxHeight = block[3];
    return SpriteFrame{rec[0], rec[1], rec[2], rec[3], block + Get32(rec + 4)};
}
