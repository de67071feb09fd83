#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DocumentTestSupport.h"
#include "engine/DataArchive.h"
#include "interface/DocumentDialogs.h"

namespace {

namespace fs = std::filesystem;
using fixture::Code;

class FixedSizeDialog : public INewMapDialog {
public:
    int size;
    bool accept;
    int runs = 0;
    FixedSizeDialog(int s, bool a) : size(s), accept(a) {}
    bool Run(int& width, int& height) override {
        ++runs;
        EXPECT_EQ(width, 128);
        EXPECT_EQ(height, 128);
        width = height = size;
        return accept;
    }
};

class ScriptedSides : public IPlayerTypesDialog {
public:
    int seen[8] = {};
    bool accept;
    bool keepSides = false;
    explicit ScriptedSides(bool a) : accept(a) {}
    bool Run(int race[8]) override {
        for (int i = 0; i < 8; ++i) {
            seen[i] = race[i];
            if (!keepSides)
                race[i] = (i % 2) | 0x100; // only the low byte is kept
        }
        return accept;
    }
};

class DocTest : public DocumentTest {};

TEST_F(DocTest, ConstructedDocumentDefaults) {
    CKromeditDoc doc;
    EXPECT_EQ(doc.m_nWidth, 128);
    EXPECT_EQ(doc.m_nHeight, 128);
    const uint8_t sides[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(doc.m_sides, sides, 16), 0);
    ExpectNoMap(doc);
    EXPECT_EQ(doc.m_bCanUndo, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nTileGroups, fixture::kGroupCount);
    EXPECT_EQ(doc.m_pTileGroups[fixture::kGroupRock].flags, 0x0082);
    EXPECT_TRUE(doc.m_palette.IsCreated());

    CKromeditDoc other;
    EXPECT_NE(other.m_pTileGroups.get(), doc.m_pTileGroups.get());
    EXPECT_NE(other.m_pMegatiles.get(), doc.m_pMegatiles.get());
    doc.DeleteContents();
    doc.DeleteContents();
    EXPECT_EQ(doc.m_nWidth, 128);
}

TEST_F(DocTest, NewMapsOfTheFourSizes) {
    for (int size : {32, 64, 96, 128}) {
        CKromeditDoc doc;
        RecordingView view;
        doc.AddView(&view);
        FixedSizeDialog dialog(size, true);
        doc.SetNewMapDialog(&dialog);
        doc.SetModifiedFlag();
        ASSERT_TRUE(doc.OnNewDocument()) << size;
        EXPECT_EQ(doc.m_nWidth, size);
        EXPECT_EQ(doc.m_nHeight, size);
        bool variantsDiffer = false;
        for (size_t i = 0; i < doc.CellCount(); ++i) {
            const uint16_t code = doc.m_pTiles[i];
            ASSERT_EQ(TileGroupOfCode(code), fixture::kGroupLightGrass) << size << " " << i;
            ASSERT_LT(TileVariantOfCode(code), unsigned(fixture::kLightGrassCleanVariants));
            ASSERT_EQ(doc.m_pSquares[i], 0x0004);
            ASSERT_EQ(doc.m_pOil[i], 0);
            variantsDiffer = variantsDiffer || code != doc.m_pTiles[0];
        }
        EXPECT_TRUE(variantsDiffer) << size;
        EXPECT_NE(doc.m_pUndoTiles, nullptr);
        EXPECT_NE(doc.m_pCellMarks, nullptr);
        EXPECT_TRUE(doc.m_units.IsEmpty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.m_bCanUndo, 0);
        EXPECT_EQ(doc.m_sides[15], 2);
        EXPECT_EQ(view.updates, std::vector<std::optional<Rect>>{std::nullopt});
        EXPECT_EQ(view.maximized, 1);
    }
}

TEST_F(DocTest, NewMapDialogAnswers) {
    struct Case {
        const char* name;
        bool withDialog;
        int size;
        bool accept;
        bool created;
        int expectedSize;
    };
    const Case cases[] = {
        {"no dialog", false, 0, true, true, 128},
        {"cancel", true, 64, false, false, 0},
        {"size out of range", true, 5000, true, true, 128},
    };
    for (const Case& c : cases) {
        CKromeditDoc doc;
        FixedSizeDialog dialog(c.size, c.accept);
        if (c.withDialog)
            doc.SetNewMapDialog(&dialog);
        EXPECT_EQ(doc.OnNewDocument(), c.created) << c.name;
        EXPECT_EQ(doc.HasMap(), c.created) << c.name;
        if (c.created) {
            EXPECT_EQ(doc.m_nWidth, c.expectedSize) << c.name;
        }
    }
    CKromeditDoc doc;
    EXPECT_FALSE(doc.NewMap(0, 32));
    EXPECT_FALSE(doc.NewMap(32, 1025));
    EXPECT_FALSE(doc.HasMap());
}

TEST_F(DocTest, NewMapsContinueTheRandomSequence) {
    CKromeditDoc a, b;
    ASSERT_TRUE(a.NewMap(32, 32));
    ASSERT_TRUE(b.NewMap(32, 32));
    EXPECT_FALSE(std::equal(a.m_pTiles.get(), a.m_pTiles.get() + 1024, b.m_pTiles.get()));
}

TEST_F(DocTest, PlayerTypes) {
    for (bool accept : {true, false}) {
        CKromeditDoc doc;
        doc.m_sides[2] = 1;
        doc.m_sides[9] = 5;
        ScriptedSides dialog(accept);
        doc.SetPlayerTypesDialog(&dialog);
        RecordingView view;
        doc.AddView(&view);
        doc.OnPlayerTypes();
        EXPECT_EQ(dialog.seen[2], 1);
        EXPECT_EQ(dialog.seen[3], 0);
        const uint8_t expected[16] = {0,
                                      uint8_t(accept),
                                      uint8_t(!accept),
                                      uint8_t(accept),
                                      0,
                                      uint8_t(accept),
                                      0,
                                      uint8_t(accept),
                                      0,
                                      5,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      2};
        EXPECT_EQ(std::memcmp(doc.m_sides, expected, 16), 0) << accept;
        EXPECT_EQ(doc.IsModified(), accept);
        EXPECT_TRUE(view.updates.empty());
    }
    // Accepted without a change: nothing to save.
    CKromeditDoc same;
    ScriptedSides keep(true);
    keep.keepSides = true;
    same.SetPlayerTypesDialog(&keep);
    same.OnPlayerTypes();
    EXPECT_FALSE(same.IsModified());
    CKromeditDoc doc;
    doc.OnPlayerTypes(); // without a dialog: nothing
    EXPECT_EQ(doc.m_sides[0], 0);
}

TEST_F(DocTest, UndoRestoresTilesAndTheirSquares) {
    CKromeditDoc doc;
    FillMap(doc, 4, 4, fixture::kGroupLightGrass);
    doc.AddUnit(1, 1, 0, 0);
    doc.m_pSquares[5] |= 0x1000; // a kept bit of the cell under the unit
    doc.SaveUndo();
    // A stroke: water over three cells, the unit's cell among them.
    for (int i : {4, 5, 6}) {
        doc.m_pTiles[i] = Code(fixture::kGroupLightWater);
        doc.m_pSquares[i] = uint16_t((doc.m_pSquares[i] & 0xFF30) | 0x0041);
    }
    doc.m_pTiles[7] = 0xFFF0; // a code outside the table, undone too
    doc.m_bCanUndo = 1;
    doc.m_pOil[0] = 9;
    doc.SetModifiedFlag();

    doc.RestoreUndo();
    EXPECT_EQ(doc.m_bCanUndo, 0);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(doc.m_pTiles[i], doc.m_pUndoTiles[i]) << i;
    EXPECT_EQ(doc.m_pTiles[4], Code(fixture::kGroupLightGrass));
    EXPECT_EQ(doc.m_pSquares[4], 0x0004);
    EXPECT_EQ(doc.m_pSquares[5], 0x1104);
    EXPECT_EQ(doc.m_pSquares[7], 0x0004);
    EXPECT_EQ(doc.m_pOil[0], 9);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_units.GetSize(), 1);

    // An unchanged cell keeps its square value even when it disagrees with its tile.
    doc.m_pSquares[0] = 0x00C2;
    doc.RestoreUndo();
    EXPECT_EQ(doc.m_pSquares[0], 0x00C2);
}

TEST_F(DocTest, UndoBeforeAnyPressGivesBackTheMapAsMadeOrRead) {
    CKromeditDoc source;
    FillMap(source, 4, 4, fixture::kGroupTree);
    const std::vector<uint8_t> bytes = SaveToMemory(source);
    const std::vector<uint16_t> trees(16, Code(fixture::kGroupTree));
    // A document that had an undoable stroke on another map before.
    auto painted = [](CKromeditDoc& doc) {
        ASSERT_TRUE(doc.NewMap(8, 8));
        doc.SaveUndo();
        doc.SetTile(2, 2, Code(fixture::kGroupRock));
        ASSERT_EQ(doc.m_bCanUndo, 1);
    };
    const struct {
        const char* what;
        bool strokeBefore;
        bool load;
    } cases[] = {{"a new map", false, false},
                 {"a new map after a stroke", true, false},
                 {"a read map", false, true},
                 {"a map read after a stroke", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKromeditDoc doc;
        if (c.strokeBefore)
            painted(doc);
        CapturedMessages messages;
        if (c.load) {
            ASSERT_TRUE(LoadFromMemory(doc, bytes, messages));
        } else {
            ASSERT_TRUE(doc.NewMap(4, 4));
        }
        EXPECT_EQ(doc.m_bCanUndo, 0) << "Undo enabled for a stroke on the map before";
        const std::vector<uint16_t> made(doc.m_pTiles.get(), doc.m_pTiles.get() + 16);
        ASSERT_EQ(std::count(made.begin(), made.end(), 0), 0);
        if (c.load) {
            ASSERT_EQ(made, trees);
        }
        doc.RestoreUndo();
        EXPECT_EQ(std::vector<uint16_t>(doc.m_pTiles.get(), doc.m_pTiles.get() + 16), made);
    }
}

class FileTest : public DocTest {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kromedit-doc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FileTest, SaveAndOpenRoundTrip) {
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(32, 32));
    doc.AddUnit(4, 4, 58, 3);
    doc.m_bCanUndo = 1;
    const std::string path = (dir / "map.vv4").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_bCanUndo, 0);
    EXPECT_EQ(fs::file_size(path), 118 + 5 * 1024 + 8u);
    // Only the map is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    CKromeditDoc opened;
    RecordingView view;
    opened.AddView(&view);
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_TRUE(std::equal(doc.m_pTiles.get(), doc.m_pTiles.get() + 1024, opened.m_pTiles.get()));
    EXPECT_TRUE(
        std::equal(doc.m_pSquares.get(), doc.m_pSquares.get() + 1024, opened.m_pSquares.get()));
    EXPECT_EQ(opened.m_units.GetSize(), 1);
    EXPECT_EQ(view.updates, std::vector<std::optional<Rect>>{std::nullopt});
    EXPECT_EQ(view.maximized, 1);
}

TEST_F(FileTest, OpenFailuresAreReported) {
    const fs::path bad = dir / "bad.vv4";
    std::ofstream(bad, std::ios::binary) << "TYPE";
    struct Case {
        fs::path path;
        const char* message;
    };
    const Case cases[] = {{dir / "missing.vv4", "Failed to open document."},
                          {bad, "Unexpected file format."}};
    for (const Case& c : cases) {
        CKromeditDoc doc;
        CapturedMessages messages;
        doc.SetMessages(&messages);
        RecordingView view;
        doc.AddView(&view);
        EXPECT_FALSE(doc.OnOpenDocument(c.path.string()));
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message});
        EXPECT_TRUE(view.updates.empty());
        EXPECT_FALSE(doc.HasMap());
    }
}

TEST_F(FileTest, FailedSaveLeavesTheOldFile) {
    const fs::path path = dir / "map.vv4";
    std::ofstream(path, std::ios::binary) << "old contents";
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(64, 64));
    doc.AddUnit(2, 2, 58, 0);
    const std::vector<uint16_t> squares(doc.m_pSquares.get(), doc.m_pSquares.get() + 4096);
    doc.SetModifiedFlag();
    doc.m_bCanUndo = 1;
    CapturedMessages messages;
    doc.SetMessages(&messages);

    // Writing fails half-way: files may not grow past 1000 bytes.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = doc.OnSaveDocument(path.string());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save document."});
    EXPECT_EQ(ReadAll(path), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_bCanUndo, 0);
    EXPECT_TRUE(std::equal(squares.begin(), squares.end(), doc.m_pSquares.get()));

    // A folder that does not exist takes no temporary file.
    messages.texts.clear();
    EXPECT_FALSE(doc.OnSaveDocument((dir / "nowhere" / "map.vv4").string()));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save document."});
}

TEST_F(FileTest, SaveThroughALinkReplacesItsTarget) {
    const fs::path target = dir / "real.vv4";
    const fs::path link = dir / "link.vv4";
    std::ofstream(target, std::ios::binary) << "old";
    fs::create_symlink(target, link);
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(32, 32));
    ASSERT_TRUE(doc.OnSaveDocument(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(target), 118 + 5 * 1024u);
}

TEST_F(FileTest, SaveKeepsTheModeOfTheReplacedFile) {
    const fs::path path = dir / "map.vv4";
    std::ofstream(path, std::ios::binary) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(32, 32));
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace

namespace {

// The terrain tables are read once for a set of archives; each document gets its own copy, and
// archives opened afterwards are read again.
class TerrainTablesTest : public DocumentTest {};

FILE* OpenArchiveOf(const std::map<uint16_t, fixture::Bytes>& entries, const std::string& path) {
    if (!fixture::WriteFile(path, fixture::BuildArchive(1000, entries)))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

TEST_F(TerrainTablesTest, EveryDocumentOwnsItsTablesAndNewArchivesAreReadAgain) {
    const fixture::Bytes groups = fixture::TileGroupTable();
    {
        CKromeditDoc first;
        std::memset(first.m_pTileGroups.get(), 0xEE, groups.size());
        CKromeditDoc second;
        ASSERT_EQ(second.m_nTileGroups, fixture::kGroupCount);
        EXPECT_EQ(std::memcmp(second.m_pTileGroups.get(), groups.data(), groups.size()), 0);
        // The first is read afresh, the second kept: a third is copied from what was kept.
        std::memset(second.m_pTileGroups.get(), 0xDD, groups.size());
        CKromeditDoc third;
        EXPECT_EQ(std::memcmp(third.m_pTileGroups.get(), groups.data(), groups.size()), 0);
    }

    // The same archive with two groups fewer, opened in place of the fixture's.
    const std::string dir = fixture::StartFixtureGameData() + "/data";
    auto entries = fixture::MainEntries();
    entries[1005].resize(entries[1005].size() - 2 * sizeof(TileGroup));
    CloseDataArchives(0);
    FILE* smaller = OpenArchiveOf(entries, dir + "/smaller.krm");
    ASSERT_NE(smaller, nullptr);
    OpenDataArchive(smaller);
    {
        CKromeditDoc doc;
        EXPECT_EQ(doc.m_nTileGroups, fixture::kGroupCount - 2);
    }
    CloseDataArchives(0);
    FILE* original = OpenArchiveOf(fixture::MainEntries(), dir + "/again.krm");
    ASSERT_NE(original, nullptr);
    OpenDataArchive(original);
    CKromeditDoc doc;
    EXPECT_EQ(doc.m_nTileGroups, fixture::kGroupCount);
}

} // namespace
