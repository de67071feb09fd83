// kromedit-demodata DIR: writes the four data archives of the demo data set into DIR.
// kromedit-demodata --contact-sheet OUT.png: draws every tile group and unit sprite into a PNG.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/demodata/ContactSheet.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/Terrain.h"
#include "tools/demodata/Units.h"
#include "tools/packer/ArchivePacker.h"

namespace {

using demodata::Bytes;
using demodata::EntryMap;

// A string table: a count, the 1-based strings' offsets from the table's start, the strings.
Bytes StringTableOf(std::initializer_list<const char*> strings) {
    Bytes out;
    const size_t count = strings.size();
    out.push_back(static_cast<uint8_t>(count & 0xFF));
    out.push_back(static_cast<uint8_t>(count >> 8));
    size_t offset = 2 + 2 * count;
    for (const char* s : strings) {
        out.push_back(static_cast<uint8_t>(offset & 0xFF));
        out.push_back(static_cast<uint8_t>(offset >> 8));
        offset += std::strlen(s) + 1;
    }
    for (const char* s : strings)
        out.insert(out.end(), s, s + std::strlen(s) + 1);
    return out;
}

EntryMap BuildEntries() {
    demodata::Palette6 palette; // 0..9 and 246..255 stay zero: the display's own colours
    demodata::FillTerrainColours(palette);
    demodata::FillUnitColours(palette);
    EntryMap entries;
    entries[1002] = Bytes(palette.rgb, palette.rgb + sizeof palette.rgb);
    demodata::AddTerrainEntries(entries);
    demodata::AddUnitEntries(entries);
    return entries;
}

// Most entries are packed; the palette, the names and every fourth sprite stay stored, so both
// unpack methods are in use.
packer::Method MethodFor(uint16_t fileNumber) {
    if (fileNumber == 1002 || fileNumber == 1142)
        return packer::Method::Stored;
    if (fileNumber >= 1049 && fileNumber % 4 == 0)
        return packer::Method::Stored;
    return packer::Method::Lzss;
}

bool WriteArchives(const EntryMap& entries, const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    packer::ArchiveBuilder main(1000);
    for (const auto& [number, bytes] : entries)
        main.Add(number, bytes, MethodFor(number));

    // The other three archives hold a few small entries in ranges of their own.
    packer::ArchiveBuilder sound(2000);
    sound.Add(2000, StringTableOf({"click", "build", "ready", "attack"}), packer::Method::Lzss);
    sound.Add(2002, StringTableOf({"water", "wind"}));

    packer::ArchiveBuilder resources(3000);
    resources.Add(3000, StringTableOf({"Kromhold", "0.5 alpha"}));
    resources.Add(3001, Bytes(256, 0x24), packer::Method::Lzss);

    packer::ArchiveBuilder strings(4000);
    strings.Add(4000, StringTableOf({"Humans", "Orcs", "Neutral"}), packer::Method::Lzss);
    strings.Add(4001, StringTableOf({"Victory", "Defeat"}));

    return main.WriteFile((dir / "maindat.krm").string()) &&
           sound.WriteFile((dir / "snddat.krm").string()) &&
           resources.WriteFile((dir / "rezdat.krm").string()) &&
           strings.WriteFile((dir / "strdat.krm").string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) {
        if (demodata::WriteContactSheet(BuildEntries(), argv[2]))
            return 0;
        std::fprintf(stderr, "kromedit-demodata: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: kromedit-demodata DIR\n"
                             "       kromedit-demodata --contact-sheet OUT.png\n");
        return 2;
    }
    if (!WriteArchives(BuildEntries(), argv[1])) {
        std::fprintf(stderr, "kromedit-demodata: cannot write the archives into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
