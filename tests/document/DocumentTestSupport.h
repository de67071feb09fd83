#pragma once
// Shared pieces of the document tests: a view that records its updates, a message sink, a map
// filled with one fixture group, and little-endian chunk building.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FixtureGameData.h"
#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "platform/ByteArchive.h"
#include "platform/DocumentBase.h"

class RecordingView : public CViewBase {
public:
    // nullopt for an update without a hint.
    std::vector<std::optional<Rect>> updates;
    int maximized = 0;

    void OnUpdate(CViewBase*, long hint, const Rect* hintRect) override {
        EXPECT_EQ(hint, 0);
        updates.push_back(hintRect ? std::optional<Rect>(*hintRect) : std::nullopt);
    }
    void MaximizeFrame() override { ++maximized; }
};

class CapturedMessages : public CDocumentMessages {
public:
    std::vector<std::string> texts;
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
};

class DocumentTest : public ::testing::Test {
protected:
    // In the constructor, so that documents held by derived fixtures find the data.
    DocumentTest() {
        fixture::StartFixtureGameData();
        SeedRandom(1);
    }
};

// A map of one tile everywhere, its squares the group's flags, no oil, no units.
inline void FillMap(CKromeditDoc& doc, int w, int h, fixture::Group g = fixture::kGroupLightGrass) {
    ASSERT_TRUE(doc.NewMap(w, h));
    for (size_t i = 0; i < doc.CellCount(); ++i) {
        doc.m_pTiles[i] = fixture::Code(g);
        doc.m_pSquares[i] = fixture::kGroupFlags[g];
    }
}

// None of the five per-cell arrays and no units: the state of a document without a map.
inline void ExpectNoMap(const CKromeditDoc& doc) {
    EXPECT_FALSE(doc.HasMap());
    EXPECT_EQ(doc.m_pSquares, nullptr);
    EXPECT_EQ(doc.m_pOil, nullptr);
    EXPECT_EQ(doc.m_pUndoTiles, nullptr);
    EXPECT_EQ(doc.m_pCellMarks, nullptr);
    EXPECT_TRUE(doc.m_units.IsEmpty());
}

inline std::vector<uint8_t> SaveToMemory(CKromeditDoc& doc) {
    std::vector<uint8_t> out;
    CByteArchive ar(out);
    doc.Serialize(ar);
    return out;
}

// LoadArchive on the bytes, with messages captured.
inline bool LoadFromMemory(CKromeditDoc& doc, const std::vector<uint8_t>& bytes,
                           CapturedMessages& messages) {
    doc.SetMessages(&messages);
    CByteArchive ar(std::span<const uint8_t>(bytes.data(), bytes.size()));
    return doc.LoadArchive(ar);
}

class ChunkWriter {
public:
    std::vector<uint8_t> bytes;

    ChunkWriter& Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    ChunkWriter& U16(uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        return Raw(b, 2);
    }
    ChunkWriter& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    ChunkWriter& Header(const char* tag, uint32_t length) { return Raw(tag, 4).U32(length); }
    ChunkWriter& Type() { return Header("TYPE", 16).Raw("KROM MAP\0\0\0\0\0\0\0\0", 16); }
    ChunkWriter& Dim(uint16_t w, uint16_t h) { return Header("DIM ", 4).U16(w).U16(h); }
    // A matrix chunk of n equal 16-bit words.
    ChunkWriter& Words(const char* tag, size_t n, uint16_t value) {
        Header(tag, uint32_t(n * 2));
        for (size_t i = 0; i < n; ++i)
            U16(value);
        return *this;
    }
    ChunkWriter& Bytes(const char* tag, size_t n, uint8_t value) {
        Header(tag, uint32_t(n));
        bytes.insert(bytes.end(), n, value);
        return *this;
    }
    ChunkWriter& Unit(uint16_t x, uint16_t y, uint8_t type, uint8_t owner, uint8_t sixth) {
        return U16(x).U16(y).Raw(&type, 1).Raw(&owner, 1).Raw(&sixth, 1).Raw("\0", 1);
    }
};
