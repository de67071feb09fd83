#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/ByteArchive.h"

namespace {

TEST(ByteArchiveTest, StoresLittleEndian) {
    std::vector<uint8_t> out;
    CByteArchive ar(out);
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_FALSE(ar.IsLoading());
    ar.WriteTag("DIM ");
    ar.WriteUInt32(0x01020304);
    ar.WriteUInt16(0xA0B0);
    ar.WriteUInt8(7);
    const std::vector<uint8_t> expected = {'D', 'I', 'M', ' ', 4, 3, 2, 1, 0xB0, 0xA0, 7};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(ar.HasWriteError());
}

TEST(ByteArchiveTest, LoadingFromMemoryAndFromAFileAgree) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    CByteArchive fromFile(file, CByteArchive::load);
    CByteArchive fromMemory(std::span<const uint8_t>(bytes.data(), bytes.size()));
    for (CByteArchive* ar : {&fromFile, &fromMemory}) {
        EXPECT_TRUE(ar->IsLoading());
        EXPECT_EQ(ar->ReadUInt32(), 0x04030201u);
        EXPECT_EQ(ar->ReadUInt16(), 0x0605);
        uint8_t b[8] = {};
        EXPECT_EQ(ar->Skip(1), 1u);
        // Fewer at the end, never an error; then a whole value fails with end of file.
        EXPECT_EQ(ar->Read(b, 8), 2u);
        EXPECT_EQ(b[0], 8);
        EXPECT_EQ(b[1], 9);
        EXPECT_EQ(ar->Read(b, 8), 0u);
        EXPECT_EQ(ar->Skip(10), 0u);
        try {
            ar->ReadUInt32();
            ADD_FAILURE() << "no end-of-file error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
    std::fclose(file);
}

TEST(ByteArchiveTest, PartialValueAtTheEndIsEndOfFile) {
    const uint8_t three[3] = {1, 2, 3};
    CByteArchive ar(std::span<const uint8_t>(three, 3));
    EXPECT_THROW(ar.ReadUInt32(), CArchiveException);
    CByteArchive one(std::span<const uint8_t>(three, 1));
    EXPECT_THROW(one.ReadUInt16(), CArchiveException);
}

TEST(ByteArchiveTest, FullDiskIsRemembered) {
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    CByteArchive ar(full, CByteArchive::store);
    ar.WriteUInt32(1);
    EXPECT_TRUE(ar.HasWriteError());
    EXPECT_EQ(ar.WriteErrno(), ENOSPC);
    ar.WriteUInt32(2);
    EXPECT_EQ(ar.WriteErrno(), ENOSPC);
    std::fclose(full);
}

} // namespace
