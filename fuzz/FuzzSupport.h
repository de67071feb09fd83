#pragma once
// What the fuzz targets and their seed writers share.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "document/KromeditDoc.h"
#include "engine/DataLocation.h"
#include "engine/Sprites.h"
#include "platform/ByteArchive.h"
#include "platform/DocumentBase.h"

// One seed input, folder/name.
inline bool WriteSeedFile(const std::string& folder, const std::string& name,
                          const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The seed writers' main: FOLDER from the command line, made when missing, then write(FOLDER);
// exit status 1 when a seed could not be written.
inline int SeedWriterMain(int argc, char** argv, bool (*write)(const std::string& folder)) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return write(folder) ? 0 : 1;
}

// The map file a document saves, in memory.
inline std::vector<uint8_t> SavedMap(CKromeditDoc& doc) {
    std::vector<uint8_t> out;
    CByteArchive ar(out);
    doc.Serialize(ar);
    return out;
}

// The largest map File > New makes, 128 x 128, with a few hundred units and buildings of every
// class spread over it and a band of water with oil: a seed of the size the targets must cover.
inline void BuildLargeMap(CKromeditDoc& doc) {
    doc.NewMap(128, 128);
    uint32_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1103515245u + 12345u;
        const int type = int((state >> 8) % 93);
        doc.AddUnit(int((state >> 16) % 128), int((state >> 4) % 128), type, i % 8);
    }
    for (int x = 0; x < 128; x += 2) {
        doc.m_pSquares[size_t(64 * 128 + x)] |= kSquareWater;
        for (int level = 0; level <= x % 5; ++level)
            doc.IncreaseOil(x, 64);
    }
}

// A bad file is the input's business, not something to print a million times.
inline void SilenceDocumentMessages() {
    static class : public CDocumentMessages {
    public:
        void ShowMessage(const std::string&) override {}
    } silent;
    SetDocumentMessages(&silent);
}

// The start-up load of the demo data set, which lies in data/ beside the program at the top of
// its build folder; the working directory is left as it was.
inline void StartDemoDataBesideProgram() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        std::abort();
    std::string folder(self, size_t(n));
    folder.erase(folder.rfind('/'));
    char caller[PATH_MAX];
    if (!getcwd(caller, sizeof caller) || chdir(folder.c_str()) != 0)
        std::abort();
    StartupGameData();
    LoadUnitSprites();
    if (chdir(caller) != 0)
        std::abort();
}
