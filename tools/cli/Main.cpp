// kromedit-cli: makes, inspects, renders and edits map files with the editor's own code.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/DataLocation.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "tools/cli/CliDialogs.h"
#include "tools/cli/EditScript.h"
#include "tools/cli/MapImage.h"
#include "tools/cli/MapJson.h"

namespace {

constexpr int kUsageError = 2;
// Larger maps (only from files) would need a picture of a gigabyte and more.
constexpr int kMaxRenderSize = 512;

const char* const kUsage =
    "usage: kromedit-cli [-C DIR] [--seed N] COMMAND ARGS...\n"
    "\n"
    "Makes, inspects, renders and edits Kromhold map files (*.vv4) with the editor's own\n"
    "document, terrain brush, unit rules and renderer. The game data are found as the editor\n"
    "finds them: data/ below the working directory, else below the directory named in its\n"
    "path.krm.\n"
    "\n"
    "options (before the command):\n"
    "  -C DIR     start as if in DIR (the game data and relative paths are found from there)\n"
    "  --seed N   seed the random generator with N (tile variants, unit facings); the time by\n"
    "             default, as in the editor\n"
    "  --help     this text; COMMAND --help explains a command\n"
    "\n"
    "commands:\n"
    "  new SIZE OUT                 a new light-grass map of SIZE x SIZE cells\n"
    "  info MAP                     the map's whole state as one JSON object\n"
    "  render MAP OUT.png [--oil]   the whole map at 32 pixels a cell\n"
    "  render --minimap MAP OUT.png the mini-map, one pixel a cell\n"
    "  edit MAP OUT [--json]        applies editing operations read from standard input\n"
    "\n"
    "exit status: 0 done; 1 a game data error (its text on standard output); 2 wrong usage,\n"
    "a map that cannot be read or written, or a bad editing line.\n";

const char* const kNewHelp =
    "usage: kromedit-cli new SIZE OUT\n"
    "\n"
    "Makes a map of SIZE x SIZE cells (32, 64, 96 or 128) as File > New does: every cell a\n"
    "clean light-grass tile of a random variant, no units, no oil, every player Human. Saves it\n"
    "to OUT.\n";

const char* const kInfoHelp =
    "usage: kromedit-cli info MAP\n"
    "\n"
    "Prints one JSON object: {\"width\", \"height\", \"sides\": [16 numbers], \"units\": [{\"x\",\n"
    "\"y\", \"type\", \"owner\", \"layer\", \"amount\", \"facing\", \"selected\"} in list order],\n"
    "\"tiles\": [tile codes], \"squares\": [square values, unit occupancy bits included],\n"
    "\"oil\": [oil bytes]}; the per-cell arrays run row by row from the top. Facings are drawn\n"
    "anew whenever a map is read (see --seed).\n";

const char* const kRenderHelp =
    "usage: kromedit-cli render MAP OUT.png [--oil]\n"
    "       kromedit-cli render --minimap MAP OUT.png\n"
    "\n"
    "Writes the whole map as an indexed PNG in the map's colours: at 32 pixels a cell with its\n"
    "tiles and units (with --oil also the oil levels of the water cells), or with --minimap the\n"
    "mini-map picture, one pixel a cell.\n";

const char* const kEditHelp =
    "usage: kromedit-cli edit MAP OUT [--json]\n"
    "\n"
    "Reads editing operations from standard input, one a line, and applies them as the editor's\n"
    "tools and commands do: what the rules refuse is skipped silently. Then saves to OUT (\"-\"\n"
    "saves nothing). With --json it prints the map's state as info does, plus \"modified\" and\n"
    "\"can_undo\", as they are after the save. Cells are X Y, players 1 to 8.\n"
    "\n"
    "  paint X Y CODE [clean|filler|random]  terrain CODE at the cell, the transitions around\n"
    "                 it repaired: 1 dark water, 2 water, 3 dark dirt, 4 dirt, 5 dark grass,\n"
    "                 6 grass, 7 trees, 8 rock, 9 human wall, 10 orc wall (clean by default)\n"
    "  place X Y TYPE OWNER  unit or building TYPE (0 to 92) of player OWNER, top-left at the\n"
    "                 cell, if the type has graphics and may stand there\n"
    "  oil X Y up|down       one oil level more or less at an even cell of water\n"
    "  select X Y [toggle]   the Grab click on the cell: the unit there becomes the only one\n"
    "                 selected (toggle: its selection flips); no unit there clears the selection\n"
    "  deselect              clears the selection\n"
    "  delete                deletes the selected units\n"
    "  owner P               Player P's command: re-owns the selection, if any\n"
    "  side P human|orc      sets player P's side, as Player Types does\n"
    "  press                 the undo copy of the tiles that a press of a tool takes\n"
    "  undo                  the Undo command (does nothing while it is disabled)\n"
    "\n"
    "Empty lines and lines starting with # are skipped. A line that does not parse stops the\n"
    "run with its line number on standard error, exit status 2, and nothing is written.\n";

int Usage(const char* text = kUsage) {
    std::fputs(text, stderr);
    return kUsageError;
}

int Help(const char* text) {
    std::fputs(text, stdout);
    return 0;
}

bool ParseNumber(const std::string& text, unsigned long& value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    value = std::stoul(text);
    return value <= 0xFFFFFFFFul;
}

// The editor's start-up: the data directory, the archives, the unit tables and the sprites.
void StartGameData() {
    StartupGameData();
    LoadUnitSprites();
}

bool OpenMap(CKromeditDoc& doc, const std::string& path) {
    return doc.OnOpenDocument(path);
}

int NewCommand(const std::vector<std::string>& args) {
    unsigned long size = 0;
    if (args.size() != 2 || !ParseNumber(args[0], size) ||
        (size != 32 && size != 64 && size != 96 && size != 128))
        return Usage(kNewHelp);
    StartGameData();
    CKromeditDoc doc;
    CFixedSizeNewMapDialog dialog{int(size)};
    doc.SetNewMapDialog(&dialog);
    if (!doc.OnNewDocument())
        return kUsageError;
    doc.SetNewMapDialog(nullptr);
    return doc.OnSaveDocument(args[1]) ? 0 : kUsageError;
}

int InfoCommand(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return Usage(kInfoHelp);
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kUsageError;
    std::fputs(MapJson(doc, false).c_str(), stdout);
    return 0;
}

int RenderCommand(const std::vector<std::string>& args) {
    bool oil = false, minimap = false;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a == "--oil")
            oil = true;
        else if (a == "--minimap")
            minimap = true;
        else
            paths.push_back(a);
    }
    if (paths.size() != 2 || (oil && minimap))
        return Usage(kRenderHelp);
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, paths[0]))
        return kUsageError;
    if (!minimap && (doc.m_nWidth > kMaxRenderSize || doc.m_nHeight > kMaxRenderSize)) {
        std::fprintf(stderr,
                     "kromedit-cli: a %d x %d map is too large to render (at most %d x %d)\n",
                     doc.m_nWidth, doc.m_nHeight, kMaxRenderSize, kMaxRenderSize);
        return kUsageError;
    }
    const bool written =
        minimap ? WriteMiniMapImage(doc, paths[1]) : WriteMapImage(doc, paths[1], oil);
    if (!written) {
        std::fprintf(stderr, "kromedit-cli: cannot write %s\n", paths[1].c_str());
        return kUsageError;
    }
    return 0;
}

int EditCommand(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else
            paths.push_back(a);
    }
    if (paths.size() != 2)
        return Usage(kEditHelp);
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, paths[0]))
        return kUsageError;
    CEditScript script(doc);
    std::string error;
    if (!script.Run(std::cin, error)) {
        std::fprintf(stderr, "kromedit-cli: edit: %s\n", error.c_str());
        return kUsageError;
    }
    if (paths[1] != "-" && !doc.OnSaveDocument(paths[1]))
        return kUsageError;
    if (json)
        std::fputs(MapJson(doc, true).c_str(), stdout);
    return 0;
}

struct Verb {
    const char* name;
    const char* help;
    int (*run)(const std::vector<std::string>& args);
};

const Verb kVerbs[] = {
    {"new", kNewHelp, NewCommand},
    {"info", kInfoHelp, InfoCommand},
    {"render", kRenderHelp, RenderCommand},
    {"edit", kEditHelp, EditCommand},
};

const Verb* FindVerb(const std::string& name) {
    for (const Verb& verb : kVerbs)
        if (name == verb.name)
            return &verb;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string directory;
    bool seeded = false;
    unsigned long seed = 0;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        if (args[i] == "--help")
            return Help(kUsage);
        if (args[i] == "-C" && i + 1 < args.size())
            directory = args[++i];
        else if (args[i] == "--seed" && i + 1 < args.size() && ParseNumber(args[i + 1], seed))
            seeded = true, ++i;
        else
            break;
    }
    if (i >= args.size() || args[i].starts_with("-"))
        return Usage();
    const Verb* verb = FindVerb(args[i]);
    std::vector<std::string> rest(args.begin() + long(i) + 1, args.end());
    for (const std::string& a : rest)
        if (a == "--help")
            return verb ? Help(verb->help) : Usage();
    if (!verb)
        return Usage();

    if (!directory.empty() && chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "kromedit-cli: cannot change to %s\n", directory.c_str());
        return kUsageError;
    }
    SeedRandom(seeded ? uint32_t(seed) : uint32_t(std::time(nullptr)));
    return verb->run(rest);
}
