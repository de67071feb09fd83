// The map file: a run of chunks (tag, 32-bit length, body), little-endian.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/MapFile.h"
#include "platform/ByteArchive.h"

namespace {

[[noreturn]] void Refuse() {
    throw CArchiveException(CArchiveException::badFormat);
}

// A short read is a refusal, so callers may take the buffer as fully filled.
void ReadExactly(CByteArchive& ar, void* data, size_t n) {
    if (ar.Read(data, n) != n)
        Refuse();
}

void ReadWords(CByteArchive& ar, uint16_t* words, size_t n) {
    ReadExactly(ar, words, n * 2);
    if constexpr (std::endian::native != std::endian::little) {
        auto* b = reinterpret_cast<uint8_t*>(words);
        // Done in place: both bytes of word i are read before it is overwritten. The bytes 0x34,
        // 0x12 become 0x1234.
        for (size_t i = 0; i < n; ++i)
            words[i] = static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8);
    }
}

void WriteWords(CByteArchive& ar, const uint16_t* words, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        ar.Write(words, n * 2);
    } else {
        std::vector<uint8_t> b(n * 2);
        for (size_t i = 0; i < n; ++i) {
            b[2 * i] = static_cast<uint8_t>(words[i]);
            b[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
        ar.Write(b.data(), b.size());
    }
}

// The mask bit of a tag, by its index in kMapChunkTags: index 3 gives 8. An unknown tag gives 0,
// which leaves the mask unchanged when ORed in.
uint16_t ChunkBit(const char tag[4]) {
    for (int i = 0; i < kMapChunkCount; ++i)
        if (std::memcmp(tag, kMapChunkTags[i], 4) == 0)
            return uint16_t(1u << i);
    return 0;
}

void WriteChunkHeader(CByteArchive& ar, const char tag[4], uint32_t length) {
    ar.WriteTag(tag);
    ar.WriteUInt32(length);
}

// Puts the units' occupancy bits back however the writing between ends.
class RemarkOnExit {
public:
    explicit RemarkOnExit(CKromeditDoc& doc) : m_doc(doc) {}
    RemarkOnExit(const RemarkOnExit&) = delete;
    RemarkOnExit& operator=(const RemarkOnExit&) = delete;
    ~RemarkOnExit() {
        for (int i = 0; i < m_doc.m_units.GetSize(); ++i)
            m_doc.MarkUnit(i);
    }

private:
    CKromeditDoc& m_doc;
};

} // namespace

void CKromeditDoc::Serialize(CByteArchive& ar) {
    if (ar.IsStoring())
        StoreMap(ar);
    else
        LoadMap(ar);
}

void CKromeditDoc::StoreMap(CByteArchive& ar) {
    // Refusing before the first write leaves the archive untouched when a layer needed below is
    // absent.
    if (!HasMap() || !m_pSquares || !m_pOil)
        Refuse();
    const size_t n = CellCount();
    // The eight characters are followed by eight zero bytes. With its 8-byte header this chunk
    // fills the 24 bytes LoadMap takes in first, so it must stay first and keep this size.
    static const uint8_t kSignature[16] = {'K', 'R', 'O', 'M', ' ', 'M', 'A', 'P'};

    WriteChunkHeader(ar, "TYPE", sizeof kSignature);
    ar.Write(kSignature, sizeof kSignature);
    WriteChunkHeader(ar, "ERA ", 2);
    ar.WriteUInt16(0);
    WriteChunkHeader(ar, "DIM ", 4);
    ar.WriteUInt16(static_cast<uint16_t>(m_nWidth));
    ar.WriteUInt16(static_cast<uint16_t>(m_nHeight));
    WriteChunkHeader(ar, "UDTA", 0);
    WriteChunkHeader(ar, "ALOW", 0);
    WriteChunkHeader(ar, "SIDE", sizeof m_sides);
    ar.Write(m_sides, sizeof m_sides);
    WriteChunkHeader(ar, "MTXM", static_cast<uint32_t>(n * 2));
    WriteWords(ar, m_pTiles.get(), n);
    {
        // The file's square matrix holds terrain only. Taking the units' bits out and back is
        // no edit: the history is set aside meanwhile.
        struct HistoryAside {
            // Declared before remark, so destroyed after it: the units are marked again while the
            // history is still aside, and only then does it return. Both happen on an exception
            // from the archive too.
            CKromeditDoc& doc;
            std::unique_ptr<CUndoHistory> history;
            ~HistoryAside() { doc.m_pHistory = std::move(history); }
        } aside{*this, std::move(m_pHistory)};
        RemarkOnExit remark(*this);
        for (int i = 0; i < m_units.GetSize(); ++i)
            UnmarkUnit(i);
        WriteChunkHeader(ar, "SQM ", static_cast<uint32_t>(n * 2));
        WriteWords(ar, m_pSquares.get(), n);
    }
    WriteChunkHeader(ar, "OILM", static_cast<uint32_t>(n));
    ar.Write(m_pOil.get(), n);
    m_units.Serialize(ar);
}

// Reads chunks until the archive ends, then checks that the layers fit the final size, fills in
// those that were absent and sets up the undo state. A refusal part way comes after the old
// contents were dropped.
void CKromeditDoc::LoadMap(CByteArchive& ar) {
    // A reused document reads a file like a fresh one.
    DeleteContents();
    m_nChunksRead = 0;
    m_nWidth = m_nHeight = kDefaultMapSize;
    std::memset(m_sides, 0, sizeof m_sides);
    m_sides[15] = 2;
    m_bCanUndo = 0;

    uint8_t first[24];
    ReadExactly(ar, first, sizeof first);
    m_nChunksRead = ChunkBit(reinterpret_cast<const char*>(first));

    // The size each matrix was read with: a later "DIM " must not leave them mismatched.
    int32_t tilesW = 0, tilesH = 0, squaresW = 0, squaresH = 0, oilW = 0, oilH = 0;
    for (;;) {
        char tag[4];
        const size_t got = ar.Read(tag, 4);
        // Ending exactly between chunks is the normal end; one to three bytes of a tag mean a
        // cut-off file.
        if (got == 0)
            break;
        if (got != 4)
            Refuse();
        m_nChunksRead |= ChunkBit(tag);
        if (std::memcmp(tag, "UNIT", 4) == 0) {
            // A second list replaces the first; the list reads its own length.
            m_units.RemoveAll();
            m_units.Serialize(ar);
            continue;
        }
        // Known chunks take their body size from the map, never from the length.
        const uint32_t length = ar.ReadUInt32();
        // Taken anew for each chunk, so a matrix is sized by the last "DIM " before it: 64 by 32
        // gives 2048 cells, hence 4096 bytes of tiles.
        const size_t n = CellCount();
        if (std::memcmp(tag, "ERA ", 4) == 0) {
            uint8_t era[2];
            ReadExactly(ar, era, sizeof era);
        } else if (std::memcmp(tag, "DIM ", 4) == 0) {
            uint8_t dim[4];
            ReadExactly(ar, dim, sizeof dim);
            const int32_t w = dim[0] | dim[1] << 8;
            const int32_t h = dim[2] | dim[3] << 8;
            // w and h are built from unsigned bytes and can't be negative, so zero and the maximum
            // are the only bounds to test.
            if (w == 0 || h == 0 || w > kMaxMapSize || h > kMaxMapSize)
                Refuse();
            m_nWidth = w;
            m_nHeight = h;
        } else if (std::memcmp(tag, "SIDE", 4) == 0) {
            ReadExactly(ar, m_sides, sizeof m_sides);
        } else if (std::memcmp(tag, "MTXM", 4) == 0) {
            m_pTiles = std::make_unique<uint16_t[]>(n);
            ReadWords(ar, m_pTiles.get(), n);
            tilesW = m_nWidth;
            tilesH = m_nHeight;
        } else if (std::memcmp(tag, "SQM ", 4) == 0) {
            m_pSquares = std::make_unique<uint16_t[]>(n);
            ReadWords(ar, m_pSquares.get(), n);
            squaresW = m_nWidth;
            squaresH = m_nHeight;
        } else if (std::memcmp(tag, "OILM", 4) == 0) {
            m_pOil = std::make_unique<uint8_t[]>(n);
            ReadExactly(ar, m_pOil.get(), n);
            oilW = m_nWidth;
            oilH = m_nHeight;
        } else if (ar.Skip(length) != length) {
            Refuse();
        }
    }

    const auto sizeMatches = [this](int32_t w, int32_t h) {
        return w == m_nWidth && h == m_nHeight;
    };
    // Tiles are required, the other two layers optional. Tiles read at 64 by 64 and followed by a
    // "DIM " of 128 by 128 are refused here, because CellCount would then run past their buffer.
    if (!m_pTiles || !sizeMatches(tilesW, tilesH))
        Refuse();
    if (m_pSquares && !sizeMatches(squaresW, squaresH))
        Refuse();
    if (m_pOil && !sizeMatches(oilW, oilH))
        Refuse();

    const size_t n = CellCount();
    if (!m_pSquares) {
        // Terrain flags only; the units' bits follow below.
        m_pSquares = std::make_unique<uint16_t[]>(n);
        for (size_t i = 0; i < n; ++i)
            m_pSquares[i] = TileFlags(m_pTiles[i]);
    }
    // Needed for read and derived squares alike, since StoreMap writes the matrix without the
    // units' bits.
    for (int i = 0; i < m_units.GetSize(); ++i)
        MarkUnit(i);
    // make_unique zeroes the bytes, so a file without the layer loads as a map with no oil.
    if (!m_pOil)
        m_pOil = std::make_unique<uint8_t[]>(n);
    m_pUndoTiles = std::make_unique<uint16_t[]>(n);
    std::copy_n(m_pTiles.get(), n, m_pUndoTiles.get());
    UndoCopyEqual();
    m_pCellMarks = std::make_unique<uint8_t[]>(n);
    ResetHistory();
}
