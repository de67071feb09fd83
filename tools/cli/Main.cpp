// kromedit-cli: makes, inspects, checks, renders and edits map files with the editor's own code.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "engine/DataLocation.h"
#include "engine/FatalError.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "platform/ByteArchive.h"
#include "png/OutputFile.h"
#include "tools/cli/CliDialogs.h"
#include "tools/cli/CliText.h"
#include "tools/cli/EditScript.h"
#include "tools/cli/MapImage.h"
#include "tools/cli/MapJson.h"
#include "tools/cli/Reports.h"

namespace {

// The options a command may take, as bits.
enum Option : unsigned {
    kOil = 1,
    kMiniMap = 2,
    kScale = 4,
    kJson = 8,
    kDryRun = 16,
    kStrict = 32,
    kScript = 64,
    kPassability = 128,
};

struct Options {
    unsigned given = 0;
    int scale = 1;
    std::string script;
};

const char* const kUsage =
    "usage: kromedit-cli [OPTIONS] COMMAND ARGS...\n"
    "\n"
    "Makes, inspects, checks, renders and edits Kromhold map files (*.vv4) with the editor's own\n"
    "document, terrain brush, unit rules and renderer. The game data are found as the editor\n"
    "finds them: data/ below the working directory, else below the directory named in its\n"
    "path.krm; an installed copy falls back to its own data set in ../share/kromedit/data from\n"
    "its program's folder. A MAP to read or a file to write may be \"-\": standard input or\n"
    "standard output.\n"
    "\n"
    "options (before or after the command):\n"
    "  -C DIR        start as if in DIR: the game data and relative paths are found from there\n"
    "  --data DIR    look for the game data as if started in DIR; relative paths stay where\n"
    "                you are\n"
    "  --seed N      seed the random generator with N (tile variants, unit facings); the time\n"
    "                by default, as in the editor\n"
    "  -h, --help    this text; COMMAND --help explains a command\n"
    "  --version     the version and the origin of the data set\n"
    "\n"
    "commands:\n"
    "  new SIZE OUT                  a new light-grass map of SIZE x SIZE cells\n"
    "  info MAP                      the map's whole state as one JSON object\n"
    "  check [--json] MAP            what would make the map unplayable or damaged\n"
    "  types [--json]                the unit types, their footprints and placement rules\n"
    "  render [--oil] [--passability] [--scale K] MAP OUT.png   the whole map\n"
    "  render --minimap MAP OUT.png  the mini-map, one pixel a cell\n"
    "  edit [--json] [--strict] [--script FILE] MAP OUT   editing operations, then a save\n"
    "  edit --dry-run [--json] [--strict] [--script FILE] MAP   the same without saving\n"
    "\n"
    "exit status: 0 done (check: nothing found); 1 a game data error (its text on standard\n"
    "error), or check found something; 2 wrong usage, a map or picture that cannot be read or\n"
    "written, or a bad editing line; 3 edit --strict met a refusal.\n";

const char* const kNewHelp =
    "usage: kromedit-cli new SIZE OUT\n"
    "\n"
    "Makes a map of SIZE x SIZE cells (32, 64, 96 or 128) as File > New does: every cell a\n"
    "clean light-grass tile of a random variant, no units, no oil, every player Human. Saves it\n"
    "to OUT (\"-\": standard output).\n";

const char* const kInfoHelp =
    "usage: kromedit-cli info MAP\n"
    "\n"
    "Prints one JSON object, written as it goes:\n"
    "  \"width\", \"height\"  the size in cells\n"
    "  \"sides\"    the 16 bytes of the SIDE chunk: bytes 0-7 the side of players 1-8 (0 Human,\n"
    "             1 Orc), bytes 8-14 unused, byte 15 2 in every map the editor makes\n"
    "  \"units\"    in list order: {\"x\", \"y\" (top-left cell), \"type\", \"name\" (from the "
    "game\n"
    "             data, null for none), \"owner\" (the stored byte: 0-7, 15 neutral), \"player\"\n"
    "             (1-8, as the edit operations number players; null when neutral), \"layer\",\n"
    "             \"amount\", \"facing\", \"selected\"}\n"
    "  \"tiles\"    tile codes (group x 16 + variant)\n"
    "  \"squares\"  square values, the units' occupancy bits included\n"
    "  \"oil\"      the oil bytes; an even cell's amount is the word at bytes x and x + 1\n"
    "  \"oil_levels\"  the level 0-4 (amount / 8191) of each even cell, x and y even, row by\n"
    "             row\n"
    "The per-cell arrays run row by row from the top. Facings are drawn anew whenever a map is\n"
    "read (see --seed).\n";

const char* const kCheckHelp =
    "usage: kromedit-cli check [--json] MAP\n"
    "\n"
    "Reports what would make the map unplayable or damaged: per player the units and buildings\n"
    "and whether it has a Townhall and a worker (a player with units but without either is a\n"
    "problem); units where the placement rules would refuse them now; units that overlap;\n"
    "units of types without graphics or above 102; tile codes outside the tile group table;\n"
    "cells whose edges do not join their neighbours'; oil on cells that are not even water\n"
    "cells; side bytes of players 1-8 that are neither 0 nor 1; chunks the editor always\n"
    "writes that the file lacks. Exit status 0 when nothing was found, 1 otherwise.\n";

const char* const kTypesHelp =
    "usage: kromedit-cli types [--json]\n"
    "\n"
    "The unit types 0-102: number, name from the game data, footprint in cells, whether it has\n"
    "graphics (only those can be placed), the terrain it may stand on (land, water, shore for\n"
    "shipyards and refineries, oil patch for oil rigs: anything but land, any), the cells (even\n"
    "for sea and air units, odd for oil rigs as the editor's cursor snaps them, any) and the\n"
    "menu identifier of its command (none for types without one).\n";

const char* const kRenderHelp =
    "usage: kromedit-cli render [--oil] [--passability] [--scale K] MAP OUT.png\n"
    "       kromedit-cli render --minimap MAP OUT.png\n"
    "\n"
    "Writes the whole map as a PNG in the map's colours: at 32 pixels a cell with its tiles and\n"
    "units (with --oil also the oil levels of the water cells; with --passability each cell\n"
    "tinted by what may stand there, as the editor's View > Passability shows it), or with\n"
    "--minimap the mini-map\n"
    "picture, one pixel a cell. --scale K (2, 4 or 8) writes the picture K times smaller, each\n"
    "pixel the average of its K x K block, as an RGB PNG. Any map the loader accepts renders,\n"
    "in bands of cell rows; while standard error is a terminal, a large map shows its\n"
    "progress there. OUT \"-\" writes to standard output.\n";

std::string EditHelp() {
    return "usage: kromedit-cli edit [--json] [--strict] [--script FILE] MAP OUT\n"
           "       kromedit-cli edit --dry-run [--json] [--strict] [--script FILE] MAP\n"
           "\n"
           "Reads editing operations, one a line, from standard input (or FILE, which a MAP of\n"
           "\"-\" needs) and applies them as the editor's tools and commands do, then saves to\n"
           "OUT (\"-\": standard output). --dry-run applies them and saves nothing. What the\n"
           "rules refuse is skipped with a warning on standard error naming its line and the\n"
           "reason; --strict makes the first refusal an error (exit status 3, nothing saved).\n"
           "--json prints the map's state as info does, plus \"modified\" and \"can_undo\", as\n"
           "they are after the save; it needs --dry-run or a file for OUT. Cells are X Y from\n"
           "the top-left, players 1 to 8.\n"
           "\n" +
           CEditScript::OperationSummary() +
           "\n"
           "Empty lines and lines starting with # are skipped. A line that does not parse stops\n"
           "the run with its line number on standard error, exit status 2, and nothing is\n"
           "written.\n";
}

const char* const kVersion =
    "kromedit-cli 0.5\n"
    "Data set: the project's own demo data, drawn and packed by\n"
    "kromedit-demodata from code; it holds nothing of the original game.\n";

// The editor's start-up: the data directory, the archives, the unit tables and the sprites.
void StartGameData() {
    StartupGameData();
    LoadUnitSprites();
}

bool ReadAll(FILE* in, std::vector<uint8_t>& bytes) {
    uint8_t buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) != 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return !std::ferror(in);
}

// A map from a file or, for "-", from standard input; the document machinery says what failed.
bool OpenMap(CKromeditDoc& doc, const std::string& path) {
    if (path != "-")
        return doc.OnOpenDocument(path);
    std::vector<uint8_t> bytes;
    if (!ReadAll(stdin, bytes)) {
        doc.ReportFileMessage(kMsgFailedToOpen, path, std::strerror(errno));
        return false;
    }
    CByteArchive ar(std::span<const uint8_t>(bytes.data(), bytes.size()));
    return doc.LoadArchive(ar, path);
}

// A map to a file as the editor saves it, or to standard output for "-".
bool SaveMap(CKromeditDoc& doc, const std::string& path) {
    if (path != "-")
        return doc.OnSaveDocument(path);
    COutputFile out;
    out.Open(path);
    int err = 0;
    {
        CByteArchive ar(out.Stream(), CByteArchive::store);
        try {
            doc.Serialize(ar);
            err = ar.WriteErrno();
        } catch (const CArchiveException&) {
            err = EIO;
        }
    }
    if (out.Commit(err))
        return true;
    PrintError("", PathLabel(path, true) + ": " + kMsgFailedToSave + " (" + out.Reason() + ")");
    return false;
}

// Results on standard output must have reached it.
int FinishOutput(const std::string& verb) {
    COutputFile out;
    out.Open("-");
    if (out.Commit())
        return kExitDone;
    PrintError(verb, "standard output: " + out.Reason());
    return kExitUsage;
}

int ArgumentCount(const std::string& verb, const std::vector<std::string>& args, size_t lo,
                  size_t hi, const char* names) {
    if (args.size() < lo)
        return UsageError(verb, std::string("missing ") + names);
    if (args.size() > hi)
        return UsageError(verb, "too many arguments: \"" + Printable(args[hi]) + "\"");
    return kExitDone;
}

int NewCommand(const std::vector<std::string>& args, const Options&) {
    if (int e = ArgumentCount("new", args, 2, 2, "SIZE and OUT"))
        return e;
    const std::string& s = args[0];
    if (s != "32" && s != "64" && s != "96" && s != "128")
        return UsageError("new", "size must be 32, 64, 96 or 128, not " + Printable(s));
    StartGameData();
    CKromeditDoc doc;
    CFixedSizeNewMapDialog dialog{std::stoi(s)};
    doc.SetNewMapDialog(&dialog);
    if (!doc.OnNewDocument())
        return kExitUsage;
    doc.SetNewMapDialog(nullptr);
    return SaveMap(doc, args[1]) ? kExitDone : kExitUsage;
}

int InfoCommand(const std::vector<std::string>& args, const Options&) {
    if (int e = ArgumentCount("info", args, 1, 1, "MAP"))
        return e;
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kExitUsage;
    WriteMapJson(stdout, doc, false);
    return FinishOutput("info");
}

int CheckCommand(const std::vector<std::string>& args, const Options& options) {
    if (int e = ArgumentCount("check", args, 1, 1, "MAP"))
        return e;
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kExitUsage;
    const MapCheckReport report = CheckMap(doc);
    WriteCheckReport(stdout, doc, report, options.given & kJson);
    if (const int e = FinishOutput("check"))
        return e;
    return report.Clean() ? kExitDone : kExitDataError;
}

int TypesCommand(const std::vector<std::string>& args, const Options& options) {
    if (int e = ArgumentCount("types", args, 0, 0, ""))
        return e;
    StartGameData();
    WriteUnitTypes(stdout, options.given & kJson);
    return FinishOutput("types");
}

int RenderCommand(const std::vector<std::string>& args, const Options& options) {
    if (int e = ArgumentCount("render", args, 2, 2, "MAP and OUT.png"))
        return e;
    const bool minimap = options.given & kMiniMap;
    if (minimap && (options.given & (kOil | kScale)))
        return UsageError("render", "--minimap goes with neither --oil nor --scale");
    if (minimap && (options.given & kPassability))
        return UsageError("render", "--minimap goes without --passability");
    if (args[0] == "-" && args[1] == "-")
        return UsageError("render", "MAP and OUT.png cannot both be \"-\"");
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kExitUsage;
    COutputFile out;
    if (!out.Open(args[1])) {
        PrintError("render", PathLabel(args[1], true) + ": " + out.Reason());
        return kExitUsage;
    }
    MapImageOptions image;
    image.oil = options.given & kOil;
    image.passability = options.given & kPassability;
    image.scale = options.scale;
    image.progress = isatty(STDERR_FILENO) && doc.m_nHeight > 64;
    const int err =
        minimap ? WriteMiniMapImage(out.Stream(), doc) : WriteMapImage(out.Stream(), doc, image);
    if (!out.Commit(err)) {
        PrintError("render", PathLabel(args[1], true) + ": " + out.Reason());
        return kExitUsage;
    }
    return kExitDone;
}

int EditCommand(const std::vector<std::string>& args, const Options& options) {
    const bool dryRun = options.given & kDryRun, json = options.given & kJson;
    if (dryRun) {
        if (int e = ArgumentCount("edit", args, 1, 1, "MAP"))
            return e;
    } else if (int e = ArgumentCount("edit", args, 2, 2, "MAP and OUT (or --dry-run)")) {
        return e;
    }
    if (json && !dryRun && args[1] == "-")
        return UsageError("edit", "--json prints to standard output, so OUT cannot be \"-\"");
    const bool scriptFromFile = (options.given & kScript) && options.script != "-";
    if (args[0] == "-" && !scriptFromFile)
        return UsageError("edit", "the map comes from standard input, so the operations need "
                                  "--script FILE");
    std::ifstream scriptFile;
    if (scriptFromFile) {
        scriptFile.open(options.script);
        if (!scriptFile) {
            PrintError("edit", PathLabel(options.script, false) + ": " + std::strerror(errno));
            return kExitUsage;
        }
    }
    StartGameData();
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kExitUsage;
    CEditScript script(doc);
    script.SetRefusals(
        [](int line, const std::string& text, const std::string& why) {
            PrintError("edit", "line " + std::to_string(line) + ": warning: \"" + Printable(text) +
                                   "\" refused: " + Printable(why));
        },
        options.given & kStrict);
    std::string error;
    const CEditScript::Result result =
        script.Run(scriptFromFile ? static_cast<std::istream&>(scriptFile) : std::cin, error);
    if (result != CEditScript::Result::Done) {
        PrintError("edit", Printable(error));
        return result == CEditScript::Result::Refused ? kExitRefused : kExitUsage;
    }
    if (!dryRun && !SaveMap(doc, args[1]))
        return kExitUsage;
    if (!json)
        return dryRun || args[1] != "-" ? kExitDone : FinishOutput("edit");
    WriteMapJson(stdout, doc, true);
    return FinishOutput("edit");
}

struct Verb {
    const char* name;
    unsigned options; // the command's own options
    int (*run)(const std::vector<std::string>& args, const Options& options);
};

const Verb kVerbs[] = {
    {"new", 0, NewCommand},
    {"info", 0, InfoCommand},
    {"check", kJson, CheckCommand},
    {"types", kJson, TypesCommand},
    {"render", kOil | kMiniMap | kScale | kPassability, RenderCommand},
    {"edit", kJson | kDryRun | kStrict | kScript, EditCommand},
};

const Verb* FindVerb(const std::string& name) {
    for (const Verb& verb : kVerbs)
        if (name == verb.name)
            return &verb;
    return nullptr;
}

std::string HelpOf(const Verb& verb) {
    const std::string name = verb.name;
    if (name == "new")
        return kNewHelp;
    if (name == "info")
        return kInfoHelp;
    if (name == "check")
        return kCheckHelp;
    if (name == "types")
        return kTypesHelp;
    if (name == "render")
        return kRenderHelp;
    return EditHelp();
}

const char* OptionName(unsigned bit) {
    switch (bit) {
    case kOil:
        return "--oil";
    case kMiniMap:
        return "--minimap";
    case kScale:
        return "--scale";
    case kJson:
        return "--json";
    case kDryRun:
        return "--dry-run";
    case kStrict:
        return "--strict";
    case kPassability:
        return "--passability";
    default:
        return "--script";
    }
}

bool ParseSeed(const char* text, uint32_t& seed) {
    char* end = nullptr;
    errno = 0;
    if (!*text || *text == '-' || *text == '+')
        return false;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end || v > 0xFFFFFFFFull)
        return false;
    seed = uint32_t(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    enum {
        kSeedOpt = 256,
        kDataOpt,
        kVersionOpt,
        kOilOpt,
        kMiniMapOpt,
        kScaleOpt,
        kJsonOpt,
        kDryRunOpt,
        kStrictOpt,
        kScriptOpt,
        kPassabilityOpt
    };
    static const option kLongOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersionOpt},
        {"seed", required_argument, nullptr, kSeedOpt},
        {"data", required_argument, nullptr, kDataOpt},
        {"oil", no_argument, nullptr, kOilOpt},
        {"minimap", no_argument, nullptr, kMiniMapOpt},
        {"scale", required_argument, nullptr, kScaleOpt},
        {"json", no_argument, nullptr, kJsonOpt},
        {"dry-run", no_argument, nullptr, kDryRunOpt},
        {"strict", no_argument, nullptr, kStrictOpt},
        {"script", required_argument, nullptr, kScriptOpt},
        {"passability", no_argument, nullptr, kPassabilityOpt},
        {nullptr, 0, nullptr, 0},
    };
    static CToolMessages messages;
    SetDocumentMessages(&messages);
    SetFatalErrorStream(stderr);

    Options options;
    bool help = false, version = false, seeded = false;
    uint32_t seed = 0;
    std::string directory, dataDirectory;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":hC:", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'h':
            help = true;
            break;
        case kVersionOpt:
            version = true;
            break;
        case 'C':
            directory = optarg;
            break;
        case kDataOpt:
            dataDirectory = optarg;
            break;
        case kSeedOpt:
            if (!ParseSeed(optarg, seed))
                return UsageError("", "--seed must be a number from 0 to 4294967295, not " +
                                          Printable(optarg));
            seeded = true;
            break;
        case kScaleOpt: {
            const std::string k = optarg;
            if (k != "1" && k != "2" && k != "4" && k != "8")
                return UsageError("render", "--scale must be 2, 4 or 8, not " + Printable(k));
            options.scale = std::stoi(k);
            options.given |= kScale;
            break;
        }
        case kScriptOpt:
            options.script = optarg;
            options.given |= kScript;
            break;
        case kOilOpt:
        case kMiniMapOpt:
        case kJsonOpt:
        case kDryRunOpt:
        case kStrictOpt:
            options.given |= 1u << (c - kOilOpt);
            break;
        case kPassabilityOpt:
            options.given |= kPassability;
            break;
        case ':':
            return UsageError("", Printable(argv[optind - 1]) + " needs a value");
        default:
            return UsageError("", "unknown option " +
                                      Printable(optopt ? std::string("-") + char(optopt)
                                                       : std::string(argv[optind - 1])));
        }
    }
    std::vector<std::string> args(argv + optind, argv + argc);
    const Verb* verb = args.empty() ? nullptr : FindVerb(args[0]);
    if (!args.empty() && !verb)
        return UsageError("", "unknown command " + Printable(args[0]));
    if (help) {
        std::fputs(verb ? HelpOf(*verb).c_str() : kUsage, stdout);
        return FinishOutput("");
    }
    if (version) {
        std::fputs(kVersion, stdout);
        return FinishOutput("");
    }
    if (!verb)
        return UsageError("", "no command given");
    for (unsigned bit = 1; bit <= kScript; bit <<= 1)
        if ((options.given & bit) && !(verb->options & bit))
            return UsageError(verb->name,
                              std::string(OptionName(bit)) + " is not an option of " + verb->name);
    args.erase(args.begin());

    if (!directory.empty() && chdir(directory.c_str()) != 0)
        return UsageError("", "-C " + Printable(directory) + ": " + std::strerror(errno));
    if (!dataDirectory.empty()) {
        std::error_code ec;
        const std::filesystem::path data = std::filesystem::absolute(dataDirectory, ec);
        if (ec || !std::filesystem::is_directory(data, ec))
            return UsageError("", "--data " + Printable(dataDirectory) + ": not a directory");
        SetDataStartDirectory(data.lexically_normal().string().c_str());
    }
    SeedRandom(seeded ? seed : uint32_t(std::time(nullptr)));
    try {
        return verb->run(args, options);
    } catch (const std::bad_alloc&) {
        // The document reports its own arrays; this is what lies beyond them (the text of a
        // huge map's JSON, the findings of a check), as the same failure to read the map.
        std::fprintf(stderr, "kromedit-cli: %s: out of memory\n", std::string(verb->name).c_str());
        return 2;
    }
}
