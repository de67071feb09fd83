// kromedit-demodata DIR: writes the four data archives of the demo data set into DIR.
// kromedit-demodata --contact-sheet OUT.png: draws every tile group and unit sprite into a PNG.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/demodata/ContactSheet.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoDataMarker.h"
#include "tools/demodata/Terrain.h"
#include "tools/demodata/UnitEntries.h"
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
    resources.Add(kDemoDataMarkerEntry,
                  Bytes(kDemoDataMarker, kDemoDataMarker + sizeof kDemoDataMarker - 1));

    packer::ArchiveBuilder strings(4000);
    strings.Add(4000, StringTableOf({"Humans", "Orcs", "Neutral"}), packer::Method::Lzss);
    strings.Add(4001, StringTableOf({"Victory", "Defeat"}));

    return main.WriteFile((dir / "maindat.krm").string()) &&
           sound.WriteFile((dir / "snddat.krm").string()) &&
           resources.WriteFile((dir / "rezdat.krm").string()) &&
           strings.WriteFile((dir / "strdat.krm").string());
}

const char* const kUsage = "usage: kromedit-demodata DIR\n"
                           "       kromedit-demodata --contact-sheet OUT.png\n";

const char* const kHelp =
    "\n"
    "Writes the project's demo data set, the four archives maindat.krm, snddat.krm,\n"
    "rezdat.krm and strdat.krm, into DIR (made if missing; its parent must exist). Every\n"
    "byte comes from this program's code, the same on every run. kromedit and kromedit-cli\n"
    "read it with --data DIR. --contact-sheet draws every tile group and unit sprite of the\n"
    "set into one PNG.\n"
    "\n"
    "  -h, --help    this text\n"
    "  --version     the version\n"
    "\n"
    "exit status: 0 done; 1 the folder or a file cannot be made; 2 wrong usage.\n";

// DIR itself is made when missing, its parents are not: a mistyped path is an error, as for
// mkdir without -p.
bool MakeFolder(const char* dir) {
    if (::mkdir(dir, 0777) == 0 || errno == EEXIST) {
        struct stat st;
        if (::stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
    }
    std::fprintf(stderr, "kromedit-demodata: cannot create directory '%s': %s\n", dir,
                 std::strerror(errno));
    return false;
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "kromedit-demodata: %s\n%sTry 'kromedit-demodata --help' for more "
                 "information.\n",
                 why, kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::printf("%s%s", kUsage, kHelp);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argc == 2 && first == "--version") {
        std::printf("kromedit-demodata 0.5\n%s\n", kDemoDataMarker);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argc == 3 && first == "--contact-sheet") {
        if (demodata::WriteContactSheet(BuildEntries(), argv[2]))
            return 0;
        std::fprintf(stderr, "kromedit-demodata: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc < 2)
        return Usage("missing DIR");
    if (first.size() > 1 && first[0] == '-')
        return Usage(("unknown option " + first).c_str());
    if (argc > 2)
        return Usage((std::string("too many arguments: ") + argv[2]).c_str());
    if (!MakeFolder(argv[1]))
        return 1;
    if (!WriteArchives(BuildEntries(), argv[1])) {
        std::fprintf(stderr, "kromedit-demodata: cannot write the archives into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
