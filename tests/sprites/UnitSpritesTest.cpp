#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <map>

#include "MountedArchive.h"
#include "SpriteBytes.h"
#include "engine/Blitters.h"
#include "engine/Heap.h"
#include "engine/Sprites.h"
#include "support/GameData.h"

using namespace spritetest;

namespace {

// The sprite file of each unit type that has one.
std::map<unsigned, uint16_t> SpriteFiles() {
    std::map<unsigned, uint16_t> files;
    for (unsigned t = 0; t <= 13; ++t)
        files[t] = uint16_t(1056 + t);
    const uint16_t from26[] = {1070, 1071, 1050, 1051, 1072, 1073, 1052, 1053};
    for (unsigned i = 0; i < 8; ++i)
        files[26 + i] = from26[i];
    files[40] = 1049;
    files[41] = 1074;
    files[56] = 1075;
    files[57] = 1084;
    for (unsigned t = 58; t <= 65; ++t)
        files[t] = uint16_t(1103 + t - 58);
    const uint16_t from66[] = {1115, 1116, 1101, 1102, 1099, 1100, 1119, 1120};
    for (unsigned i = 0; i < 8; ++i)
        files[66 + i] = from66[i];
    const uint16_t from74[] = {1111, 1112, 1113, 1114, 1121, 1122};
    for (unsigned i = 0; i < 6; ++i)
        files[74 + i] = from74[i];
    files[82] = files[83] = 1117;
    for (unsigned t = 84; t <= 87; ++t)
        files[t] = uint16_t(1123 + t - 84);
    files[88] = 1097;
    files[89] = 1098;
    for (unsigned t = 90; t <= 92; ++t)
        files[t] = uint16_t(1127 + t - 90);
    return files;
}

unsigned FrameCount(const void* sprite) {
    const auto* b = static_cast<const uint8_t*>(sprite);
    return b[0] | b[1] << 8;
}

// Every sprite file 1049..1129 with 6 frames, its box width telling which file it is; the marker
// with `markerFrames`.
packer::ArchiveBuilder FullSet(unsigned markerFrames) {
    packer::ArchiveBuilder builder(1049);
    for (unsigned f = 1049; f <= 1129; ++f) {
        SpriteLayout s = PlainSprite(6, 5, 4, uint8_t(f));
        s.boxWidth = uint8_t(f - 1000);
        builder.Add(uint16_t(f), BuildSprite(s),
                    f % 2 ? packer::Method::Lzss : packer::Method::Stored);
    }
    builder.Add(kMarkerSpriteFile, BuildSprite(PlainSprite(markerFrames, 6, 3, 1)));
    return builder;
}

TEST(UnitSprites, EachTypeGetsItsOwnFileAndFrames) {
    MountedArchive archive(FullSet(3));
    LoadUnitSprites();
    const std::map<unsigned, uint16_t> files = SpriteFiles();
    for (unsigned t = 0; t < 120; ++t) {
        SCOPED_TRACE(t);
        const void* sprite = UnitSprite(t);
        const auto it = files.find(t);
        if (it == files.end()) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        int boxW = 0, boxH = 0;
        GetSpriteFrame(sprite, 0, &boxW, &boxH);
        EXPECT_EQ(boxW, it->second - 1000);
        EXPECT_EQ(FrameCount(sprite), t <= 57 ? 5u : 1u);
    }

    // Types 82 and 83 share a file but not a block.
    const void* a = UnitSprite(82);
    const void* b = UnitSprite(83);
    EXPECT_NE(a, b);
    ASSERT_EQ(GuardedSize(a), GuardedSize(b));
    EXPECT_EQ(0, std::memcmp(a, b, GuardedSize(a)));

    // The marker is the whole entry, every frame of it.
    ASSERT_NE(MarkerSprite(), nullptr);
    EXPECT_EQ(FrameCount(MarkerSprite()), 3u);
    EXPECT_EQ(GuardedSize(MarkerSprite()), BuildSprite(PlainSprite(3, 6, 3, 1)).size());

    ReleaseUnitSprites(0);
    EXPECT_EQ(MarkerSprite(), nullptr);
    for (unsigned t = 0; t < kUnitSpriteSlots; ++t)
        EXPECT_EQ(UnitSprite(t), nullptr) << t;
}

TEST(UnitSpritesDeathTest, MarkerWithoutAShadowFrameIsADataFileError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MountedArchive archive(FullSet(2));
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            LoadUnitSprites();
        },
        ::testing::ExitedWithCode(1), "\nERROR:\n\ndata file error\n\n");
}

// The demo data: every listed sprite loads and every kept frame draws inside its box.
TEST(DemoSprites, EveryListedSpriteLoadsAndDrawsInsideItsBox) {
    LoadDemoGameData();
    const std::map<unsigned, uint16_t> files = SpriteFiles();
    for (const auto& [type, file] : files) {
        SCOPED_TRACE(type);
        const void* sprite = UnitSprite(type);
        ASSERT_NE(sprite, nullptr) << "file " << file;
        ASSERT_EQ(FrameCount(sprite), type <= 57 ? 5u : 1u);
        for (unsigned i = 0; i < FrameCount(sprite); ++i) {
            int boxW = 0, boxH = 0;
            const SpriteFrame f = GetSpriteFrame(sprite, i, &boxW, &boxH);
            ASSERT_GT(f.width, 0);
            ASSERT_GT(f.height, 0);
            EXPECT_LE(f.x + f.width, boxW) << "frame " << i;
            EXPECT_LE(f.y + f.height, boxH) << "frame " << i;
            std::vector<uint8_t> bits(size_t(f.width) * f.height, 0);
            Surface s{f.width, f.height, bits.data()};
            SetCurrentSurface(&s);
            const ClipBox c{0, 0, int16_t(f.width - 1), int16_t(f.height - 1), f.width, f.height};
            BlitFrame(0, 0, &f, &c);
            BlitFrameMirrored(0, 0, &f, &c);
            EXPECT_NE(bits, std::vector<uint8_t>(bits.size(), 0)) << "frame " << i << " is empty";
        }
    }
    ASSERT_NE(MarkerSprite(), nullptr);
    EXPECT_GE(FrameCount(MarkerSprite()), 3u);
}

} // namespace
