// Unpack method 1 on hand-made bytes, and the packer's encoder round trips through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "EngineTestSupport.h"
#include "engine/DataArchive.h"
#include "engine/Heap.h"
#include "engine/Lzss.h"

using packer::ArchiveBuilder;

namespace {

class LzssTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    // Opens one archive whose file number 1 is the packed bytes with the given unpacked size.
    void OpenPacked(const Bytes& packed, uint32_t unpackedSize) {
        ArchiveBuilder b(1);
        b.AddRaw(1, unpackedSize | (1u << 29), packed);
        OpenArchiveBytes(b.Build());
    }

    Bytes ReadPieces(const std::vector<uint32_t>& pieces) {
        Bytes out;
        for (uint32_t n : pieces) {
            Bytes piece(n);
            ReadDataEntry(piece.data(), n);
            out.insert(out.end(), piece.begin(), piece.end());
        }
        return out;
    }
};

Bytes Text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

TEST_F(LzssTest, HandMadeStreamsUnpackAsTheFormatSays) {
    struct Case {
        const char* name;
        Bytes packed;
        std::vector<uint32_t> pieces;
        Bytes expected;
    };
    const Bytes abc = {0x07, 0x41, 0x42, 0x43, 0x00, 0x00};
    const Case cases[] = {
        {"literals then a reference to ring position 0", abc, {6}, Text("ABCABC")},
        {"a reference cut between reads goes on", abc, {4, 2}, Text("ABCABC")},
        {"byte by byte", abc, {1, 1, 1, 1, 1, 1}, Text("ABCABC")},
        {"a source just behind the write position makes a run",
         {0x03, 0x41, 0x42, 0x01, 0x20},
         {7},
         Text("ABBBBBB")},
        {"a reference before any literal reads the zeroed ring",
         {0x00, 0x10, 0xF0},
         {18},
         Bytes(18, 0)},
        {"the flag byte's high bits: nine items need a second flag byte",
         {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0x02, 0x00},
         {11},
         Text("abcdefghcde")},
    };
    for (const Case& c : cases) {
        ResetEngine();
        OpenPacked(c.packed, uint32_t(c.expected.size()));
        ASSERT_EQ(DataEntrySize(1), c.expected.size());
        EXPECT_EQ(ReadPieces(c.pieces), c.expected) << c.name;
        EXPECT_EQ(RemainingEntrySize(), 0u) << c.name;
    }
}

TEST_F(LzssTest, RingPositionsWrapAt4096) {
    // 4098 literals wrap the write position to 2; a reference to 4094 of length 5 then reads
    // 4094, 4095, 0, 1 and finally 2, which it has itself just overwritten with its first byte.
    Bytes packed, literals;
    for (size_t i = 0; i < 4098; ++i) {
        if (i % 8 == 0)
            packed.push_back(i + 8 <= 4098 ? 0xFF : 0x03);
        literals.push_back(uint8_t(i * 7 + i / 256));
        packed.push_back(literals.back());
    }
    packed.push_back(0xFE);
    packed.push_back(0x2F);
    Bytes expected = literals;
    for (size_t from : {4094, 4095, 4096, 4097, 4094})
        expected.push_back(literals[from]);
    OpenPacked(packed, uint32_t(expected.size()));
    DataEntrySize(1);
    EXPECT_EQ(ReadPieces({4097, 2, 3, 1}), expected);
}

TEST_F(LzssTest, EncoderFindsMatchesAndUsesTheZeroRing) {
    EXPECT_EQ(packer::LzssEncode(Text("ABCABC")), (Bytes{0x07, 'A', 'B', 'C', 0x00, 0x00}));
    EXPECT_EQ(packer::LzssEncode(Bytes(18, 0)), (Bytes{0x00, 0xEE, 0xFF}));
    EXPECT_EQ(packer::LzssEncode(Bytes{}), Bytes{});
}

TEST_F(LzssTest, EncoderRoundTripsThroughTheDecoder) {
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes runs;
    for (int i = 0; i < 30000; ++i)
        runs.push_back(uint8_t((i / 37) % 3 == 0 ? 0 : (i / 11) & 0xFF));
    Bytes lateZeros = RandomBytes(5000, 9);
    lateZeros.insert(lateZeros.end(), 400, 0);
    Bytes periodic;
    for (int i = 0; i < 20000; ++i)
        periodic.push_back(uint8_t(i % 4095)); // repeats at the ring's own length minus one
    const Case cases[] = {
        {"one byte", {0x42}},
        {"two bytes", {0, 0}},
        {"random", RandomBytes(70000, 7)},
        {"tile-like", TileLikeData(200000, 8)},
        {"runs and zeros", runs},
        {"zeros after the ring is full", lateZeros},
        {"period near the ring size", periodic},
        {"all zeros", Bytes(10000, 0)},
    };
    for (const Case& c : cases) {
        ResetEngine();
        OpenPacked(packer::LzssEncode(c.data), uint32_t(c.data.size()));
        DataEntrySize(1);
        void* block = ReadDataEntry(nullptr, 0);
        auto* p = static_cast<uint8_t*>(block);
        EXPECT_EQ(Bytes(p, p + c.data.size()), c.data) << c.name;
        GuardedFree(block);
    }
}

TEST_F(LzssTest, EncoderPacksStructuredDataWellUnderHalf) {
    Bytes tiles = TileLikeData(1 << 20, 11);
    EXPECT_LT(packer::LzssEncode(tiles).size(), tiles.size() * 4 / 10);
    // Noise gains nothing and costs at most one flag byte per eight bytes.
    Bytes noise = RandomBytes(80000, 12);
    EXPECT_LE(packer::LzssEncode(noise).size(), noise.size() + noise.size() / 8 + 1);
}

// The format read the plain way: every byte through the ring, one at a time.
Bytes DecodeThroughRing(const Bytes& packed, size_t size) {
    uint8_t ring[4096] = {};
    uint32_t write = 0, flags = 0;
    size_t in = 0;
    Bytes out;
    const auto put = [&](uint8_t b) {
        out.push_back(b);
        ring[write] = b;
        write = (write + 1) & 4095;
    };
    while (out.size() < size) {
        flags >>= 1;
        if ((flags & 0x100) == 0)
            flags = packed[in++] | 0xFF00u;
        if (flags & 1) {
            put(packed[in++]);
            continue;
        }
        const uint32_t lo = packed[in++], hi = packed[in++];
        const uint32_t from = lo | (hi & 0x0F) << 8;
        for (uint32_t k = 0; k < (hi >> 4) + 3 && out.size() < size; ++k)
            put(ring[(from + k) & 4095]);
    }
    return out;
}

// Random items whose sources lie mostly a few bytes behind the write position, where copies
// overlap what they write; one in literalOdds items is a literal, all of them with 1.
Bytes CloseReferences(size_t items, uint32_t maxDistance, unsigned seed, size_t& size,
                      unsigned literalOdds = 4) {
    std::mt19937 rng(seed);
    Bytes packed;
    uint32_t write = 0;
    size = 0;
    size_t flagAt = 0;
    for (size_t i = 0; i < items; ++i) {
        if (i % 8 == 0) {
            flagAt = packed.size();
            packed.push_back(0);
        }
        if (rng() % literalOdds == 0) {
            packed[flagAt] |= uint8_t(1u << (i % 8));
            packed.push_back(uint8_t(rng()));
            write = (write + 1) & 4095;
            ++size;
            continue;
        }
        const uint32_t len = 3 + rng() % 16;
        const uint32_t from = (write - 1 - rng() % maxDistance) & 4095;
        packed.push_back(uint8_t(from));
        packed.push_back(uint8_t(((len - 3) << 4) | (from >> 8)));
        write = (write + len) & 4095;
        size += len;
    }
    return packed;
}

TEST_F(LzssTest, OverlappingCopiesUnpackAsThroughTheRing) {
    struct Case {
        const char* name;
        size_t items;
        uint32_t maxDistance;
        std::vector<uint32_t> pieces; // empty: one read of the whole entry
        unsigned literalOdds = 4;
    };
    const Case cases[] = {
        {"distance 1..8, one read", 20000, 8, {}},
        {"distance 1..3, one read", 20000, 3, {}},
        {"distance 1..20, one read", 20000, 20, {}},
        {"distance 1..8, cut into odd reads", 5000, 8, {1, 7, 300, 5, 4096, 13}},
        {"anywhere in the ring", 20000, 4096, {}},
        // Sources older than the read, from the ring, amid whole groups taken at once.
        {"anywhere in the ring, cut into odd reads", 20000, 4096, {1, 7, 300, 5, 4096, 13}},
        // Whole flag bytes of literals, alone and between references.
        {"literals only, one read", 20000, 8, {}, 1},
        {"mostly literals, cut into odd reads", 20000, 300, {1, 7, 300, 5, 4096, 13}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        size_t size = 0;
        const Bytes packed = CloseReferences(c.items, c.maxDistance, 31, size, c.literalOdds);
        OpenPacked(packed, uint32_t(size));
        ASSERT_EQ(DataEntrySize(1), size);
        std::vector<uint32_t> pieces;
        for (size_t done = 0, i = 0; done < size; ++i) {
            const uint32_t want = c.pieces.empty() ? uint32_t(size) : c.pieces[i % c.pieces.size()];
            pieces.push_back(uint32_t(std::min<size_t>(want, size - done)));
            done += pieces.back();
        }
        EXPECT_EQ(ReadPieces(pieces), DecodeThroughRing(packed, size));
    }
}

} // namespace
