// The reader's walk over the chunks, kept beside it with the same rules, telling what it meets.
#include "document/MapFileCheck.h"

#include <algorithm>
#include <cstring>

#include "document/KromeditDoc.h"
#include "document/MapFile.h"

namespace {

using Kind = MapFileFindingKind;

uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int ChunkIndex(const uint8_t* tag) {
    for (int i = 0; i < kMapChunkCount; ++i)
        if (std::memcmp(tag, kMapChunkTags[i], 4) == 0)
            return i;
    return -1;
}

bool Is(const uint8_t* tag, const char* name) {
    return std::memcmp(tag, name, 4) == 0;
}

class Walk {
public:
    explicit Walk(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    std::vector<MapFileFinding> Run() {
        if (m_bytes.size() < 24) {
            Add(Kind::ShortFile, "TYPE", 0, true).a = m_bytes.size();
            return std::move(m_findings);
        }
        const uint8_t* first = m_bytes.data();
        static const uint8_t kSignature[8] = {'K', 'R', 'O', 'M', ' ', 'M', 'A', 'P'};
        if (!Is(first, "TYPE") || Read32(first + 4) != 16 ||
            std::memcmp(first + 8, kSignature, sizeof kSignature) != 0)
            Add(Kind::Signature, "", 0, false);
        if (Is(first, "TYPE"))
            m_seen[0] = 0;
        size_t at = 24;
        while (at < m_bytes.size() && !m_stopped)
            at = Chunk(at);
        if (m_stopped)
            return std::move(m_findings);
        if (m_tiles.offset == kNoOffset) {
            Add(Kind::NoTiles, "MTXM", kNoOffset, true);
            return std::move(m_findings);
        }
        // The matrices must have been read for the size the map has in the end.
        for (const Matrix* m : {&m_tiles, &m_squares, &m_oil})
            if (m->offset != kNoOffset && (m->width != m_width || m->height != m_height)) {
                MapFileFinding& f = Add(Kind::MatrixSize, m->tag, m->offset, true);
                f.a = uint64_t(m->width), f.b = uint64_t(m->height);
                f.c = uint64_t(m_width), f.d = uint64_t(m_height);
                break; // the reader stops at the first
            }
        return std::move(m_findings);
    }

private:
    struct Matrix {
        const char* tag;
        size_t offset = kNoOffset;
        int width = 0, height = 0;
    };

    MapFileFinding& Add(Kind kind, const char* tag, size_t offset, bool fatal) {
        MapFileFinding f;
        f.kind = kind;
        std::memcpy(f.tag, tag, std::min<size_t>(4, std::strlen(tag)));
        f.offset = offset;
        f.fatal = fatal;
        m_stopped = m_stopped || fatal;
        m_findings.push_back(f);
        return m_findings.back();
    }
    MapFileFinding& Add(Kind kind, const uint8_t* tag, size_t offset, bool fatal) {
        char text[5] = {};
        std::memcpy(text, tag, 4);
        MapFileFinding& f = Add(kind, "", offset, fatal);
        std::memcpy(f.tag, text, 5);
        return f;
    }

    size_t Left(size_t at) const { return m_bytes.size() - at; }

    // One chunk from its tag at; the offset of the next.
    size_t Chunk(size_t at) {
        const uint8_t* tag = m_bytes.data() + at;
        if (Left(at) < 4) {
            Add(Kind::CutTag, "", at, true).a = Left(at);
            return m_bytes.size();
        }
        if (Left(at) < 8) {
            Add(Kind::NoLength, tag, at, true).a = Left(at) - 4;
            return m_bytes.size();
        }
        const uint32_t length = Read32(tag + 4);
        const size_t body = at + 8;
        const int index = ChunkIndex(tag);
        if (index >= 0) {
            if (m_seen[index] != kNoOffset)
                Add(Kind::Repeated, tag, at, false).a = m_seen[index];
            m_seen[index] = at;
        }
        if (Is(tag, "UNIT")) {
            if (length % 8 != 0)
                Add(Kind::UnitRemainder, tag, at, false).a = length;
            const uint64_t records = uint64_t(length / 8) * 8;
            if (records > Left(body)) {
                MapFileFinding& f = Add(Kind::UnitsPastEnd, tag, at, true);
                f.a = length / 8, f.b = Left(body);
                return m_bytes.size();
            }
            // Left-over bytes are read as the next chunk's tag, as the reader does.
            return body + size_t(records);
        }
        const size_t cells = size_t(m_width) * size_t(m_height);
        size_t size = 0;
        Matrix* matrix = nullptr;
        if (Is(tag, "ERA "))
            size = 2;
        else if (Is(tag, "DIM "))
            size = 4;
        else if (Is(tag, "SIDE"))
            size = 16;
        else if (Is(tag, "MTXM"))
            size = cells * 2, matrix = &m_tiles;
        else if (Is(tag, "SQM "))
            size = cells * 2, matrix = &m_squares;
        else if (Is(tag, "OILM"))
            size = cells, matrix = &m_oil;
        else {
            if (length > Left(body)) {
                MapFileFinding& f = Add(Kind::LengthPastEnd, tag, at, true);
                f.a = length, f.b = Left(body);
                return m_bytes.size();
            }
            return body + length;
        }
        // Known chunks take their size from the map, never from the length.
        if (size > Left(body)) {
            MapFileFinding& f = Add(Kind::BodyPastEnd, tag, at, true);
            f.a = size, f.b = Left(body), f.c = uint64_t(m_width), f.d = uint64_t(m_height);
            return m_bytes.size();
        }
        if (length != size) {
            MapFileFinding& f = Add(Kind::LengthMismatch, tag, at, false);
            f.a = length, f.b = size, f.c = matrix ? uint64_t(m_width) : 0;
            f.d = matrix ? uint64_t(m_height) : 0;
        }
        if (Is(tag, "DIM ")) {
            const int w = tag[8] | tag[9] << 8, h = tag[10] | tag[11] << 8;
            if (w == 0 || h == 0 || w > kMaxMapSize || h > kMaxMapSize) {
                MapFileFinding& f = Add(Kind::BadSize, tag, at, true);
                f.a = uint64_t(w), f.b = uint64_t(h);
                return m_bytes.size();
            }
            m_width = w, m_height = h;
        }
        if (matrix) {
            matrix->offset = at;
            matrix->width = m_width, matrix->height = m_height;
        }
        return body + size;
    }

    std::span<const uint8_t> m_bytes;
    std::vector<MapFileFinding> m_findings;
    bool m_stopped = false;
    int m_width = kDefaultMapSize, m_height = kDefaultMapSize;
    size_t m_seen[kMapChunkCount] = {kNoOffset, kNoOffset, kNoOffset, kNoOffset, kNoOffset,
                                     kNoOffset, kNoOffset, kNoOffset, kNoOffset, kNoOffset};
    Matrix m_tiles{"MTXM"}, m_squares{"SQM "}, m_oil{"OILM"};
};

// A tag as it reads, bytes that are no printable ASCII as \xNN.
std::string TagText(const char* tag) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (int i = 0; i < 4 && tag[i]; ++i) {
        const auto c = static_cast<unsigned char>(tag[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

std::string Number(uint64_t n) {
    return std::to_string(n);
}

std::string Bytes(uint64_t n) {
    return Number(n) + (n == 1 ? " byte" : " bytes");
}

std::string Size(uint64_t w, uint64_t h) {
    return Number(w) + " x " + Number(h);
}

} // namespace

std::vector<MapFileFinding> CheckMapFile(std::span<const uint8_t> bytes) {
    return Walk(bytes).Run();
}

const char* MapFileFindingName(MapFileFindingKind kind) {
    switch (kind) {
    case Kind::ShortFile:
        return "file-short";
    case Kind::Signature:
        return "file-signature";
    case Kind::CutTag:
        return "chunk-tag-cut";
    case Kind::NoLength:
        return "chunk-no-length";
    case Kind::BodyPastEnd:
        return "chunk-past-end";
    case Kind::LengthPastEnd:
        return "chunk-past-end";
    case Kind::LengthMismatch:
        return "chunk-length";
    case Kind::BadSize:
        return "map-size";
    case Kind::Repeated:
        return "chunk-repeated";
    case Kind::MatrixSize:
        return "matrix-size";
    case Kind::NoTiles:
        return "no-tiles";
    case Kind::UnitRemainder:
        return "unit-length";
    case Kind::UnitsPastEnd:
        return "chunk-past-end";
    }
    return "";
}

std::string MapFileFindingText(const MapFileFinding& f) {
    const std::string chunk = "chunk " + TagText(f.tag) + " at byte " + Number(f.offset) + ": ";
    switch (f.kind) {
    case Kind::ShortFile:
        return "the file is " + Bytes(f.a) + " long, too short for the 24-byte \"TYPE\" chunk";
    case Kind::Signature:
        return "the file does not start with a \"TYPE\" chunk of 16 bytes holding \"KROM MAP\"";
    case Kind::CutTag:
        return "the file ends at byte " + Number(f.offset + f.a) + " inside a chunk's tag (" +
               Number(f.a) + " of 4 bytes)";
    case Kind::NoLength:
        return chunk + "the file ends before its 4-byte length (" + Bytes(f.a) + " left)";
    case Kind::BodyPastEnd:
        return chunk + "its body of " + Bytes(f.a) +
               (f.c ? " (for " + Size(f.c, f.d) + " cells)" : std::string()) +
               " runs past the end of the file, " + Bytes(f.b) + " after its header";
    case Kind::LengthPastEnd:
        return chunk + "its length " + Number(f.a) + " runs past the end of the file, " +
               Bytes(f.b) + " after its header";
    case Kind::LengthMismatch:
        return chunk + "its length " + Number(f.a) + " disagrees with the " + Bytes(f.b) +
               (f.c ? " of a " + Size(f.c, f.d) + " map" : std::string(" its body has"));
    case Kind::BadSize:
        return chunk + "the size " + Size(f.a, f.b) + " is outside 1 to " + Number(kMaxMapSize);
    case Kind::Repeated:
        return chunk + "a second " + TagText(f.tag) + " (the first at byte " + Number(f.a) +
               "); the later one counts";
    case Kind::MatrixSize:
        return chunk + "read for " + Size(f.a, f.b) + " cells, but the map is " + Size(f.c, f.d) +
               " (a \"DIM \" after it)";
    case Kind::NoTiles:
        return "the file has no \"MTXM\" chunk (the tiles)";
    case Kind::UnitRemainder:
        return chunk + "its length " + Number(f.a) +
               " is no multiple of 8; the bytes left over are read as the next chunk";
    case Kind::UnitsPastEnd:
        return chunk + "its " + Number(f.a) + (f.a == 1 ? " record" : " records") +
               " run past the end of the file, " + Bytes(f.b) + " after its header";
    }
    return std::string();
}
