// kromedit-cli: makes, inspects, checks, renders and edits map files with the editor's own code.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <new>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "document/MapFileCheck.h"
#include "engine/DataArchive.h"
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
#include "tools/demodata/DemoDataMarker.h"

namespace {

// The options a command may take, as bits.
enum Option : unsigned {
    // The bits from kOil to kStrict must keep the order of main's option codes, since main derives
    // them by shifting.
    kOil = 1,
    kMiniMap = 2,
    kScale = 4,
    kJson = 8,
    kDryRun = 16,
    kStrict = 32,
    kScript = 64,
    kPassability = 128,
    kJobs = 256,
};

struct Options {
    // Which options were seen, apart from their values: --minimap with --scale 1 is refused
    // although 1 is also the default scale.
    unsigned given = 0;
    int scale = 1;
    int jobs = 0; // 0: one a core
    std::string script;
};

// Declared ahead because the run pointer in the struct takes a Verb itself.
struct Verb;
using Arguments = std::vector<std::string>;

// One row per command: everything about a verb lives here.
struct Verb {
    const char* name;
    // The forms after "kromedit-cli ", one a line, and what each does in the command list.
    std::vector<std::pair<const char*, const char*>> forms;
    // A set of Option bits, which main compares with those given before it runs the command.
    unsigned options; // the command's own options
    std::string (*help)();
    // Gets the operands without the command's own word and returns the exit status of the process.
    int (*run)(const Verb& verb, const Arguments& args, const Options& options);
};

// The help functions need the table, and the table names functions defined after them.
std::span<const Verb> Verbs();

// Where the game data are to come from, as the options said.
struct DataChoice {
    std::string startDirectory; // -C, after the change to it
    std::string dataDirectory;  // --data, absolute
    // Either option counts. An explicit choice switches off the installed data set and makes
    // missing data an error that LocateGameData reports itself.
    bool Explicit() const { return !startDirectory.empty() || !dataDirectory.empty(); }
};

// Set by main before a command runs and read from here on by the functions below, among them a
// hook that can be handed no arguments.
DataChoice s_data;
std::string s_verb;
CToolMessages s_messages;

const char* const kGeneral =
    "Makes, inspects, checks, renders and edits Kromhold map files (*.vv4) with the\n"
    "editor's own document, terrain brush, unit rules and renderer.\n"
    "\n"
    "The game data are found as the editor finds them: data/ below the working\n"
    "directory, else below the directory named in its path.krm; an installed copy\n"
    "falls back to its own data set in ../share/kromedit/data from its program's\n"
    "folder. A MAP to read or a file to write may be \"-\": standard input or standard\n"
    "output.\n"
    "\n"
    "options (before or after the command):\n"
    "  -C DIR        start as if in DIR: the game data and relative paths are found\n"
    "                from there\n"
    "  --data DIR    the game data from DIR (a folder with data/maindat.krm, or the\n"
    "                folder that holds maindat.krm); relative paths stay where you\n"
    "                are\n"
    "  --seed N      seed the random generator with N (tile variants, unit facings);\n"
    "                the time by default, as in the editor\n"
    "  -h, --help    this text; COMMAND --help or help COMMAND explains a command\n"
    "  --version     the version and the data set found\n"
    "With -C or --data a folder without game data is an error, not a reason to look\n"
    "elsewhere.\n";

// The same statuses are constants in CliText.h; a change there has to be repeated in this text.
const char* const kExitStatus =
    "exit status: 0 done (check: nothing found); 1 a game data error (its text on\n"
    "standard error), or check found something; 2 wrong usage, a map or picture that\n"
    "cannot be read or written, or a bad editing line; 3 edit --strict met a refusal.\n";

// The first form follows "usage: " and the later ones seven spaces, so that the program names
// stand under each other.
std::string UsageLines(const Verb& verb) {
    std::string out;
    for (const auto& [form, summary] : verb.forms)
        out +=
            (out.empty() ? "usage: " : "       ") + std::string(kProgramName) + " " + form + "\n";
    return out;
}

std::string GeneralUsage() {
    std::string out = "usage: kromedit-cli [OPTIONS] COMMAND ARGS...\n\n";
    out += kGeneral;
    out += "\ncommands:\n";
    for (const Verb& verb : Verbs())
        for (const auto& [form, summary] : verb.forms) {
            std::string line = "  " + std::string(form);
            // Summaries start at column 30. "  new SIZE OUT" is 14 characters and gets 16 spaces;
            // a form that leaves no gap puts its summary on the next line, indented by 30.
            if (line.size() < 30)
                line.resize(30, ' ');
            else
                line += "\n" + std::string(30, ' ');
            out += line + summary + "\n";
        }
    return out + "\n" + kExitStatus;
}

// The editor's start-up: the data directory, the archives, the unit tables and the sprites.
// A plain start that finds no data gets the engine's message and then a line of ours on where
// data can come from.
void NoDataHint() {
    // Called by the engine on its way out, after its own message, which is why it takes nothing
    // and reads the verb from s_verb.
    PrintError(s_verb, "no game data found: name a data set with --data DIR "
                       "(kromedit-demodata DIR makes one) or install one to "
                       "share/kromedit/data");
}

// False when the options named a folder without game data (said on standard error).
bool LocateGameData() {
    // A --data folder is tried in two ways: first as the folder that contains data/, and if that
    // finds nothing, as the data folder itself.
    if (!s_data.dataDirectory.empty())
        SetDataStartDirectory(s_data.dataDirectory.c_str());
    // The setting must precede the search. With a folder named, falling back to the installed set
    // would hide that the folder holds no data.
    SetInstalledDataFallback(!s_data.Explicit());
    FindDataDirectory();
    if (DataSetFound())
        return true;
    if (!s_data.dataDirectory.empty()) {
        // The folder the generator wrote into is the data folder itself.
        SetDataFolder(s_data.dataDirectory.c_str());
        if (DataSetFound())
            return true;
        // Both attempts failed, so the override is taken back before the error is told.
        SetDataFolder(nullptr);
    }
    if (!s_data.Explicit()) {
        // True here does not mean that data were found: the engine's start-up is left to fail with
        // its own message, and the hook adds the hint. VersionCommand tests DataSetFound again for
        // this reason.
        SetFatalExitHook(NoDataHint);
        return true; // the engine says what it searched
    }
    // With both options given, --data is the folder that was searched, so it is the one to name.
    const std::string& dir =
        s_data.dataDirectory.empty() ? s_data.startDirectory : s_data.dataDirectory;
    PrintError(s_verb,
               Printable(dir) + ": no game data there (neither data/maindat.krm nor maindat.krm)");
    return false;
}

// Commands call this once their arguments are checked, so wrong usage is told as such even where
// there are no game data.
bool StartGameData() {
    if (!LocateGameData())
        return false;
    // The archives and tables must be up before the sprites are loaded.
    StartupGameData();
    LoadUnitSprites();
    return true;
}

// Reads all of a stream; false with errno when the system refused (a directory, a read error).
bool ReadAll(FILE* in, std::vector<uint8_t>& bytes) {
    uint8_t buffer[1 << 16];
    // Cleared first, so that a value left by some earlier call cannot pass for the reason of this
    // failure.
    errno = 0;
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) != 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error; ferror tells the two apart.
    if (!std::ferror(in))
        return true;
    // A stream error that set no errno still needs a reason, since callers put it through
    // strerror.
    if (errno == 0)
        errno = EIO;
    return false;
}

// A path that stat cannot reach counts as no directory, so that the open that follows gives the
// real reason.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file, or standard input for "-", read whole; a folder or a read error is said and false.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    const bool standardInput = path == "-";
    // On Linux fopen opens a directory for reading and the failure comes later, so it is tested
    // beforehand.
    if (!standardInput && IsDirectory(path)) {
        PrintError(s_verb, PathLabel(path, false) + ": " + std::strerror(EISDIR));
        return false;
    }
    FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    const bool read = f && ReadAll(f, bytes);
    // Kept before fclose, which may change errno.
    const int err = errno;
    // Standard input is not this function's to close.
    if (f && !standardInput)
        std::fclose(f);
    if (!read)
        PrintError(s_verb, PathLabel(path, false) + ": " + std::strerror(err));
    return read;
}

// Keeps the document machinery's message, so that a file it cannot read can be told about
// with what is wrong in it.
class CCapturedMessage : public CDocumentMessages {
public:
    // Leaves m_strReason alone, so an empty reason means that the system gave none and the text
    // has to be judged.
    void ShowMessage(const std::string& text) override { m_strText = text; }
    void ShowFileMessage(const std::string& text, const std::string&,
                         const std::string& reason) override {
        m_strText = text;
        m_strReason = reason;
    }
    std::string m_strText, m_strReason;
};

// What is wrong with a file the reader refused, from the first finding of the file check.
std::string BadFormatReason(const std::string& path, const std::vector<uint8_t>* bytes) {
    // bytes is null for a named file, which is then read a second time here. Standard input cannot
    // be read twice, so for it the caller passes what it already has.
    std::vector<uint8_t> own;
    if (!bytes) {
        FILE* f = std::fopen(path.c_str(), "rb");
        const bool read = f && ReadAll(f, own);
        if (f)
            std::fclose(f);
        // If the file cannot be read now, the general text has to do.
        if (!read)
            return kMsgBadFormat;
        bytes = &own;
    }
    // A file that is no map at all says so rather than where its bytes stopped making sense.
    const std::vector<MapFileFinding> findings = CheckMapFile(*bytes);
    // Findings that are neither fatal nor about the signature are passed over, since they do not
    // explain why the reader gave up.
    for (const MapFileFinding& f : findings)
        if (f.fatal || f.kind == MapFileFindingKind::Signature)
            return "Unexpected file format: " + MapFileFindingText(f);
    return kMsgBadFormat;
}

// A map from a file or, for "-", from standard input, read as the editor reads it. What failed
// is one line: the path and the system's reason, or what is wrong in the file.
bool OpenMap(CKromeditDoc& doc, const std::string& path) {
    std::vector<uint8_t> bytes;
    const bool standardInput = path == "-";
    // Prints and returns false, so that each failure below is a single return.
    const auto fail = [&](const std::string& reason) {
        PrintError(s_verb, PathLabel(path, false) + ": " + reason);
        return false;
    };
    if (!standardInput && IsDirectory(path))
        return fail(std::strerror(EISDIR));
    // The archive below works on memory, so standard input is taken whole before the document sees
    // any of it.
    if (standardInput && !ReadAll(stdin, bytes))
        return fail(std::strerror(errno));
    CCapturedMessage message;
    // The captured message is a local object, so it is detached again before any return below.
    doc.SetMessages(&message);
    bool ok = false;
    if (standardInput) {
        CByteArchive ar(std::span<const uint8_t>(bytes.data(), bytes.size()));
        ok = doc.LoadArchive(ar, path);
    } else {
        ok = doc.OnOpenDocument(path);
    }
    doc.SetMessages(nullptr);
    if (ok)
        return true;
    // The order goes from the most exact to the least: the system's reason, then the file check's
    // finding for a bad format, then the message as it came.
    if (!message.m_strReason.empty())
        return fail(message.m_strReason);
    if (message.m_strText == kMsgBadFormat)
        return fail(BadFormatReason(path, standardInput ? &bytes : nullptr));
    return fail(message.m_strText);
}

// A map or a picture is no text: standard output that is a terminal does not get one.
bool RefuseTerminal(const std::string& path, const char* what, const char* example) {
    // True means refused. Callers ask before they load the game data, so the answer comes at once
    // and nothing has been written.
    if (path != "-" || !isatty(STDOUT_FILENO))
        return false;
    PrintError(s_verb, std::string("standard output: is a terminal; ") + what +
                           " is not written to one (redirect it, as in: " + example + ")");
    return true;
}

// A map to a file as the editor saves it, or to standard output for "-".
bool SaveMap(CKromeditDoc& doc, const std::string& path) {
    // A named file goes through the document's own save; what follows is for standard output
    // alone.
    if (path != "-")
        return doc.OnSaveDocument(path);
    COutputFile out;
    out.Open(path);
    int err = 0;
    {
        // The block ends the archive before Commit, so nothing else holds the stream by then.
        CByteArchive ar(out.Stream(), CByteArchive::store);
        try {
            doc.Serialize(ar);
            err = ar.WriteErrno();
        } catch (const CArchiveException&) {
            // An exception from the archive carries no errno here, so it becomes a plain I/O error
            // and still goes through Commit and the message below.
            err = EIO;
        }
    }
    if (out.Commit(err))
        return true;
    PrintError(s_verb, PathLabel(path, true) + ": " + out.Reason());
    return false;
}

// Results on standard output must have reached it.
int FinishOutput() {
    // Printing to a full disk or a closed pipe may fail only when the buffer is flushed. Commands
    // that print their result return through this, so such a loss gives status 2 instead of 0.
    COutputFile out;
    out.Open("-");
    if (out.Commit())
        return kExitDone;
    PrintError(s_verb, "standard output: " + out.Reason());
    return kExitUsage;
}

// The operands by name ("MAP OUT.png"): what is missing, or the first one too many.
int Operands(const Verb& verb, const Arguments& args, const std::string& names,
             const std::string& missingNote = "") {
    // Returns 0 when the count is right, so callers write if (int e = Operands(...)) return e. An
    // empty names string means that the command takes no operands.
    std::vector<std::string> wanted;
    std::istringstream split(names);
    for (std::string name; split >> name;)
        wanted.push_back(name);
    if (args.size() < wanted.size()) {
        std::string missing;
        // With no operand given, "MAP OUT" yields "missing MAP and OUT"; with one given, the loop
        // starts at OUT and yields "missing OUT".
        for (size_t i = args.size(); i < wanted.size(); ++i)
            missing += (i == args.size()         ? ""
                        : i + 1 == wanted.size() ? " and "
                                                 : ", ") +
                       wanted[i];
        return UsageError(verb.name, "missing " + missing + missingNote);
    }
    if (args.size() > wanted.size())
        return UsageError(verb.name,
                          "too many arguments: \"" + Printable(args[wanted.size()]) + "\"");
    return kExitDone;
}

int NewCommand(const Verb& verb, const Arguments& args, const Options&) {
    if (int e = Operands(verb, args, "SIZE OUT"))
        return e;
    const std::string& s = args[0];
    // Comparing the text admits just these spellings, so "064" is refused and the stoi below
    // cannot fail.
    if (s != "32" && s != "64" && s != "96" && s != "128")
        return UsageError("new", "size must be 32, 64, 96 or 128, not " + Printable(s));
    if (RefuseTerminal(args[1], "a map", "new 64 - > my.vv4"))
        return kExitUsage;
    if (!StartGameData())
        return kExitDataError;
    CKromeditDoc doc;
    // The document asks for a size through its New Map dialog; this one answers with the operand.
    CFixedSizeNewMapDialog dialog{std::stoi(s)};
    doc.SetNewMapDialog(&dialog);
    if (!doc.OnNewDocument())
        return kExitUsage;
    doc.SetNewMapDialog(nullptr);
    return SaveMap(doc, args[1]) ? kExitDone : kExitUsage;
}

int InfoCommand(const Verb& verb, const Arguments& args, const Options&) {
    if (int e = Operands(verb, args, "MAP"))
        return e;
    if (!StartGameData())
        return kExitDataError;
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kExitUsage;
    // false leaves out "modified" and "can_undo", which belong to edit.
    WriteMapJson(stdout, doc, false);
    return FinishOutput();
}

int CheckCommand(const Verb& verb, const Arguments& args, const Options& options) {
    if (int e = Operands(verb, args, "MAP"))
        return e;
    if (!StartGameData())
        return kExitDataError;
    const bool json = options.given & kJson;
    const std::string& path = args[0];
    std::vector<uint8_t> bytes;
    // One reading serves both checks: the chunk check and the loader work on the same bytes, which
    // also lets standard input be checked.
    if (!ReadWhole(path, bytes))
        return kExitUsage;
    // What is wrong in the file's chunks comes first; the map's own checks need it read.
    const std::vector<MapFileFinding> findings = CheckMapFile(bytes);
    CKromeditDoc doc;
    CCapturedMessage message;
    doc.SetMessages(&message);
    CByteArchive ar(std::span<const uint8_t>(bytes.data(), bytes.size()));
    const bool read = doc.LoadArchive(ar, path);
    doc.SetMessages(nullptr);
    // A bad format is a result here, not a failure: it goes into the report. Other messages mean
    // that the check could not be made, so they end with status 2.
    if (!read && message.m_strText != kMsgBadFormat) {
        PrintError(s_verb,
                   PathLabel(path, false) + ": " +
                       (message.m_strReason.empty() ? message.m_strText : message.m_strReason));
        return kExitUsage;
    }
    // Without a map that loaded there is nothing for the second check, so its report stays empty
    // and the writer gets a null document.
    const MapCheckReport report = read ? CheckMap(doc) : MapCheckReport{};
    WriteCheckReport(stdout, read ? &doc : nullptr, findings, report, json);
    // A report that did not reach its reader outranks its contents: status 2 instead of 0 or 1.
    if (const int e = FinishOutput())
        return e;
    return read && report.Clean() && findings.empty() ? kExitDone : kExitDataError;
}

int TypesCommand(const Verb& verb, const Arguments& args, const Options& options) {
    // With no names wanted, the first operand is already one too many.
    if (int e = Operands(verb, args, ""))
        return e;
    if (!StartGameData())
        return kExitDataError;
    WriteUnitTypes(stdout, options.given & kJson);
    return FinishOutput();
}

int RenderCommand(const Verb& verb, const Arguments& args, const Options& options) {
    if (int e = Operands(verb, args, "MAP OUT.png"))
        return e;
    const bool minimap = options.given & kMiniMap;
    // The mini-map is one pixel a cell, so the options for the large picture are turned down here,
    // before anything is loaded or opened.
    if (minimap && (options.given & (kOil | kScale)))
        return UsageError("render", "--minimap goes with neither --oil nor --scale");
    if (minimap && (options.given & kPassability))
        return UsageError("render", "--minimap goes without --passability");
    if (RefuseTerminal(args[1], "a picture", "render MAP - > map.png"))
        return kExitUsage;
    if (!StartGameData())
        return kExitDataError;
    CKromeditDoc doc;
    // The map is opened before the output, so a map that cannot be read leaves OUT unopened.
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
    image.jobs = options.jobs;
    // Progress is shown to a person at a terminal, and just for maps of more than 64 rows;
    // redirected error output stays free of it.
    image.progress = isatty(STDERR_FILENO) && doc.m_nHeight > 64;
    const int err =
        minimap ? WriteMiniMapImage(out.Stream(), doc) : WriteMapImage(out.Stream(), doc, image);
    // The writer's error goes into Commit, so a failed picture and a failed commit end in the same
    // message.
    if (!out.Commit(err)) {
        PrintError("render", PathLabel(args[1], true) + ": " + out.Reason());
        return kExitUsage;
    }
    return kExitDone;
}

// The operations' text: a file read whole, so that a folder or a read error is an error and
// not the end of the operations.
bool ReadScript(const std::string& path, std::string& text) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

int EditCommand(const Verb& verb, const Arguments& args, const Options& options) {
    const bool dryRun = options.given & kDryRun, json = options.given & kJson;
    // The note is added when exactly one operand is given, where OUT may be left out on purpose.
    // With --dry-run a second operand is too many.
    if (int e = dryRun ? Operands(verb, args, "MAP")
                       : Operands(verb, args, "MAP OUT", args.size() == 1 ? " (or --dry-run)" : ""))
        return e;
    // The map and the JSON would be mixed in one stream. Testing dryRun first also keeps args[1]
    // from being read when there is just one operand.
    if (json && !dryRun && args[1] == "-")
        return UsageError("edit", "--json prints to standard output, so OUT cannot be \"-\"");
    // "-" stands for standard input, so --script - means the same as no --script.
    const std::string scriptPath = (options.given & kScript) ? options.script : "-";
    // One stream cannot supply both the map and the operations.
    if (args[0] == "-" && scriptPath == "-")
        return UsageError("edit", "the map comes from standard input, so the operations need "
                                  "--script FILE");
    if (!dryRun && RefuseTerminal(args[1], "a map", "edit MAP - > out.vv4"))
        return kExitUsage;
    if (!StartGameData())
        return kExitDataError;
    // A map from standard input first, then the operations from their file; otherwise the
    // operations are read before the map is, so that a folder given for them writes nothing.
    std::string text;
    if (scriptPath != "-" && !ReadScript(scriptPath, text))
        return kExitUsage;
    CKromeditDoc doc;
    if (!OpenMap(doc, args[0]))
        return kExitUsage;
    // Standard input is read after the map has opened, so a bad map ends the command without
    // waiting for operations.
    if (scriptPath == "-" && !ReadScript(scriptPath, text))
        return kExitUsage;
    CEditScript script(doc);
    // The sink turns a refusal into a warning and the run goes on. With --strict Run returns
    // before it would call the sink, so the refusal is told once, by the error below.
    script.SetRefusals(
        [](int line, const std::string& lineText, const std::string& why) {
            PrintError("edit", "line " + std::to_string(line) + ": warning: \"" +
                                   Printable(lineText) + "\" refused: " + Printable(why));
        },
        options.given & kStrict);
    std::string error;
    std::istringstream in(text);
    const CEditScript::Result result = script.Run(in, error);
    if (result != CEditScript::Result::Done) {
        // The error quotes words straight from the script, so it is escaped here before it is
        // printed.
        PrintError("edit", Printable(error));
        // Returns ahead of the save: operations already applied are dropped with the document, and
        // OUT is not touched.
        return result == CEditScript::Result::Refused ? kExitRefused : kExitUsage;
    }
    // Saving precedes the JSON, so that "modified" shows the state after the save.
    if (!dryRun && !SaveMap(doc, args[1]))
        return kExitUsage;
    if (!json)
        return dryRun || args[1] != "-" ? kExitDone : FinishOutput();
    WriteMapJson(stdout, doc, true);
    return FinishOutput();
}

const Verb* FindVerb(const std::string& name);

// Checks its operand itself, because Operands knows no optional ones.
int HelpCommand(const Verb& verb, const Arguments& args, const Options&) {
    if (args.size() > 1)
        return UsageError(verb.name, "too many arguments: \"" + Printable(args[1]) + "\"");
    if (args.empty()) {
        std::fputs(GeneralUsage().c_str(), stdout);
        return FinishOutput();
    }
    const Verb* about = FindVerb(args[0]);
    if (!about)
        return UsageError(verb.name, "unknown command " + Printable(args[0]));
    // The same text as COMMAND --help prints in main; the two have to stay alike.
    std::fputs((UsageLines(*about) + about->help()).c_str(), stdout);
    return FinishOutput();
}

// Each help text starts with a blank line because it is printed straight after the usage lines.
std::string NewHelp() {
    return "\n"
           "Makes a map of SIZE x SIZE cells (32, 64, 96 or 128) as File > New does: every\n"
           "cell a clean light-grass tile of a random variant, no units, no oil, every\n"
           "player Human. Saves it to OUT (\"-\": standard output, which must not be a\n"
           "terminal).\n";
}

std::string InfoHelp() {
    return "\n"
           "Prints one JSON object, written as it goes:\n"
           "  \"width\", \"height\"  the size in cells\n"
           "  \"sides\"    the 16 bytes of the SIDE chunk: bytes 0-7 the side of players 1-8\n"
           "             (0 Human, 1 Orc), bytes 8-14 unused, byte 15 2 in every map the\n"
           "             editor makes\n"
           "  \"units\"    in list order: {\"x\", \"y\" (top-left cell), \"type\", \"name\"\n"
           "             (from the game data, null for none), \"owner\" (the stored byte:\n"
           "             0-7, 15 neutral), \"player\" (1-8, as the edit operations number\n"
           "             players; null when neutral), \"layer\", \"amount\", \"facing\",\n"
           "             \"selected\"}\n"
           "  \"tiles\"    tile codes (group x 16 + variant)\n"
           "  \"squares\"  square values, the units' occupancy bits included\n"
           "  \"oil\"      the oil bytes; an even cell's amount is the word at bytes x, x + 1\n"
           "  \"oil_levels\"  the level 0-4 (amount / 8191) of each even cell, x and y even,\n"
           "             row by row\n"
           "The per-cell arrays run row by row from the top. Facings are drawn anew whenever\n"
           "a map is read (see --seed).\n";
}

std::string CheckHelp() {
    return "\n"
           "Reports what would make the map unplayable or damaged. In the file: chunks that\n"
           "do not fit (a length past the end of the file, a length that disagrees with the\n"
           "map's size, a second \"DIM \", a matrix read for another size, a \"UNIT\" length\n"
           "that is no multiple of 8, ...), each with its chunk's tag and offset, and the\n"
           "chunks the editor always writes that the file lacks. In the map: per player the\n"
           "units and buildings and whether it has a Townhall and a worker (a player with\n"
           "units but without either is a problem); units where the placement rules would\n"
           "refuse them now; units that overlap; units of types without graphics or above\n"
           "102; tile codes outside the tile group table; cells whose edges do not join\n"
           "their neighbours'; oil on cells that are not even water cells; side bytes of\n"
           "players 1-8 that are neither 0 nor 1. A map that no player has anything on is\n"
           "a note, not a problem.\n"
           "--json prints the same as one object; a value that does not apply is null.\n"
           "Exit status 0 when nothing was found, 1 otherwise (a file the editor would\n"
           "refuse to open included).\n";
}

std::string TypesHelp() {
    return "\n"
           "The unit types 0-102: number, name from the game data, footprint in cells,\n"
           "whether it has graphics (only those can be placed), the terrain it may stand on\n"
           "(land, water, shore for shipyards and refineries, oil patch for oil rigs:\n"
           "anything but land, any), the cells (even for sea and air units, odd for oil rigs\n"
           "as the editor's cursor snaps them, any) and the menu identifier of its command\n"
           "(none for types without one).\n";
}

std::string RenderHelp() {
    return "\n"
           "Writes the whole map as a PNG in the map's colours: at 32 pixels a cell with its\n"
           "tiles and units (with --oil also the oil levels of the water cells; with\n"
           "--passability each cell tinted by what may stand there, as the editor's View >\n"
           "Passability shows it), or with --minimap the mini-map picture, one pixel a\n"
           "cell. --scale K (2, 4 or 8) writes\n"
           "the picture K times smaller, each pixel the average of its K x K block, as an\n"
           "RGB PNG. Any map the loader accepts renders, in bands of cell rows rendered\n"
           "and compressed on --jobs N threads at once (one a core unless given; with 1,\n"
           "one zlib stream made in one piece, byte for byte as before); while\n"
           "standard error is a terminal, a large map shows its progress there. MAP \"-\"\n"
           "reads standard input, OUT \"-\" writes to standard output (not a terminal), so\n"
           "render - - works in a pipe.\n";
}

// The list of operations is built from the script's own table, so a new row there shows up here
// without a change.
std::string EditHelp() {
    return "\n"
           "Reads editing operations, one a line, from standard input (or FILE, which a MAP\n"
           "of \"-\" needs) and applies them as the editor's tools and commands do, then saves\n"
           "to OUT (\"-\": standard output, not a terminal). --dry-run applies them and saves\n"
           "nothing. What the rules refuse is skipped with a warning on standard error\n"
           "naming its line and the reason; --strict makes the first refusal an error (exit\n"
           "status 3, nothing saved). --json prints the map's state as info does, plus\n"
           "\"modified\" and \"can_undo\", as they are after the save; it needs --dry-run or a\n"
           "file for OUT. Cells are X Y from the top-left, players 1 to 8.\n"
           "\n" +
           CEditScript::OperationSummary() +
           "\n"
           "Empty lines are skipped, and so is everything from a word that starts with #\n"
           "to the end of its line. A line that does not parse stops the run with its line\n"
           "number and the word that was wrong on standard error, exit status 2, and nothing\n"
           "is written.\n";
}

std::string HelpHelp() {
    return "\nThe overview of the tool, or with COMMAND the help of that command, as\n"
           "COMMAND --help gives it.\n";
}

std::span<const Verb> Verbs() {
    // Built at the first call and kept until the program ends, so spans and pointers into it stay
    // valid. The rows appear in the overview in this order.
    static const Verb kVerbs[] = {
        {"new",
         {{"new SIZE OUT", "a new light-grass map of SIZE x SIZE cells"}},
         0,
         NewHelp,
         NewCommand},
        {"info",
         {{"info MAP", "the map's whole state as one JSON object"}},
         0,
         InfoHelp,
         InfoCommand},
        {"check",
         {{"check [--json] MAP", "what would make the map unplayable or damaged"}},
         kJson,
         CheckHelp,
         CheckCommand},
        {"types",
         {{"types [--json]", "unit types, their footprints and placement rules"}},
         kJson,
         TypesHelp,
         TypesCommand},
        {"render",
         {{"render [--oil] [--passability] [--scale K] MAP OUT.png",
           "the whole map at 32 pixels a cell"},
          {"render --jobs N [...] MAP OUT.png", "the same on N threads (one a core unless given)"},
          {"render --minimap MAP OUT.png", "the mini-map, one pixel a cell"}},
         kOil | kMiniMap | kScale | kPassability | kJobs,
         RenderHelp,
         RenderCommand},
        {"edit",
         {{"edit [--json] [--strict] [--script FILE] MAP OUT", "editing operations, then a save"},
          {"edit --dry-run [--json] [--strict] [--script FILE] MAP", "the same without saving"}},
         kJson | kDryRun | kStrict | kScript,
         EditHelp,
         EditCommand},
        {"help",
         {{"help [COMMAND]", "this overview, or the help of COMMAND"}},
         0,
         HelpHelp,
         HelpCommand},
    };
    return kVerbs;
}

// Matches the whole name, so abbreviations are unknown commands. The result is null when there is
// no such row.
const Verb* FindVerb(const std::string& name) {
    for (const Verb& verb : Verbs())
        if (name == verb.name)
            return &verb;
    return nullptr;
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
    case kJobs:
        return "--jobs";
    // kScript has no case of its own and is answered here, so a new option needs its case above.
    default:
        return "--script";
    }
}

bool ParseSeed(const char* text, uint32_t& seed) {
    char* end = nullptr;
    errno = 0;
    // strtoull accepts a minus sign and wraps the value round, so "-1" would come out as a huge
    // number. Signs and empty text are turned away first.
    if (!*text || *text == '-' || *text == '+')
        return false;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // errno catches values past 64 bits, *end catches trailing characters as in "12x", and the
    // last test catches 4294967296 and above.
    if (errno != 0 || *end || v > 0xFFFFFFFFull)
        return false;
    seed = uint32_t(v);
    return true;
}

// The version, and the data set that a command would read now.
int VersionCommand() {
    // Printed before the data are looked for, so the version appears even when a named folder
    // turns out to be empty.
    std::fputs("kromedit-cli 0.5\n", stdout);
    if (!LocateGameData())
        return std::fflush(stdout), kExitDataError;
    // For a plain start without data LocateGameData says true. Here that is an answer and not an
    // error, and it must be caught before the engine starts up and ends the program.
    if (!s_data.Explicit() && !DataSetFound()) {
        std::fputs("data set: none found (see kromedit-cli --help)\n", stdout);
        return FinishOutput();
    }
    SetFatalExitHook(nullptr);
    StartupGameData();
    std::string folder = DataSetArchivePath();
    // Cuts off the archive's file name: /a/data/maindat.krm leaves /a/data. A path without a slash
    // stays whole, since rfind then returns npos.
    folder = folder.substr(0, folder.rfind('/'));
    bool demo = false;
    // Minus 1 drops the terminating zero, which is not part of the compared text.
    const uint32_t n = sizeof kDemoDataMarker - 1;
    // The size is compared before the entry is read, so the buffer of n bytes fits exactly and a
    // different length already means another data set.
    if (HasDataEntry(kDemoDataMarkerEntry) && DataEntrySize(kDemoDataMarkerEntry) == n) {
        std::vector<char> text(n);
        ReadDataEntry(text.data(), n);
        demo = std::memcmp(text.data(), kDemoDataMarker, n) == 0;
    }
    std::printf("data set: %s\n  %s\n", Printable(folder).c_str(),
                demo ? "the project's demo data set, drawn and packed by kromedit-demodata "
                       "from code"
                     : "not the project's demo data set");
    return FinishOutput();
}

} // namespace

int main(int argc, char** argv) {
    enum {
        // Starts above the range of a char, so that no long option can collide with 'h', 'C' or
        // ':'. From kOilOpt to kStrictOpt the order must follow the Option bits.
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
        kPassabilityOpt,
        kJobsOpt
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
        {"jobs", required_argument, nullptr, kJobsOpt},
        {nullptr, 0, nullptr, 0},
    };
    // Set up before anything can fail, so that messages from the document and the engine have
    // somewhere to go.
    SetDocumentMessages(&s_messages);
    SetFatalErrorStream(stderr);

    Options options;
    bool help = false, version = false, seeded = false;
    uint32_t seed = 0;
    std::string directory, dataDirectory;
    // The first wrong option, said once the command is known.
    std::string optionError;
    // Keeps the first complaint and lets the parsing go on, since the command's name may come
    // after the wrong option.
    const auto wrong = [&](const std::string& why) {
        if (optionError.empty())
            optionError = why;
    };
    // Silences getopt's own messages. The colon that begins the option string makes a missing
    // value come back as ':' rather than '?'.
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
            if (ParseSeed(optarg, seed))
                seeded = true;
            else
                wrong("--seed must be a number from 0 to 4294967295, not " + Printable(optarg));
            break;
        case kScaleOpt: {
            const std::string k = optarg;
            if (k != "1" && k != "2" && k != "4" && k != "8")
                wrong("--scale must be 2, 4 or 8, not " + Printable(k));
            else
                options.scale = std::stoi(k);
            options.given |= kScale;
            break;
        }
        case kJobsOpt: {
            const std::string n = optarg;
            char* end = nullptr;
            const long jobs = std::strtol(n.c_str(), &end, 10);
            // *end catches trailing characters, and a number too large for long saturates and
            // falls to the upper limit.
            if (n.empty() || *end != '\0' || jobs < 1 || jobs > 1024)
                wrong("--jobs must be a number from 1 to 1024, not " + Printable(n));
            else
                options.jobs = int(jobs);
            options.given |= kJobs;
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
            // Turns the option code into its bit: kDryRunOpt is 4 past kOilOpt, and 1 << 4 = 16 is
            // kDryRun.
            options.given |= 1u << (c - kOilOpt);
            break;
        case kPassabilityOpt:
            options.given |= kPassability;
            break;
        case ':':
            // optind has already moved past the option, so the word before it is the one that
            // lacks a value.
            wrong(Printable(argv[optind - 1]) + " needs a value");
            break;
        default:
            // An unknown letter is in optopt, since it may stand inside a group such as -xh. For
            // an unknown long option optopt is 0 and the word is taken from argv.
            wrong("unknown option " + Printable(optopt ? std::string("-") + char(optopt)
                                                       : std::string(argv[optind - 1])));
        }
    }
    // GNU getopt_long has moved the operands behind the options, so what starts at optind is the
    // command and its operands, wherever the options stood.
    Arguments args(argv + optind, argv + argc);
    const Verb* verb = args.empty() ? nullptr : FindVerb(args[0]);
    // Comes ahead of the option error: without a known command there is no COMMAND --help to point
    // to.
    if (!args.empty() && !verb)
        return UsageError("", "unknown command " + Printable(args[0]));
    s_verb = verb ? verb->name : "";
    s_messages.SetCommand(s_verb);
    if (!optionError.empty())
        return UsageError(s_verb, optionError);
    // Answered before any folder is entered or searched, so help works without game data.
    if (help) {
        std::fputs(verb ? (UsageLines(*verb) + verb->help()).c_str() : GeneralUsage().c_str(),
                   stdout);
        return FinishOutput();
    }
    // --version stands on its own; anything else needs a command.
    if (!verb && !version)
        return UsageError("", "no command given");
    if (verb)
        for (unsigned bit = 1; bit <= kPassability; bit <<= 1)
            if ((options.given & bit) && !(verb->options & bit))
                return UsageError(verb->name, std::string(OptionName(bit)) +
                                                  " is not an option of " + verb->name);

    if (!directory.empty()) {
        // Must come before --data is looked at, so that a relative --data folder is found from the
        // -C directory.
        if (chdir(directory.c_str()) != 0)
            return UsageError(s_verb, "-C " + Printable(directory) + ": " + std::strerror(errno));
        s_data.startDirectory = directory;
    }
    if (!dataDirectory.empty()) {
        struct stat st;
        // errno if stat failed, 0 for a folder, ENOTDIR for anything else, so that all cases share
        // one message.
        const int err = ::stat(dataDirectory.c_str(), &st) != 0 ? errno
                        : S_ISDIR(st.st_mode)                   ? 0
                                                                : ENOTDIR;
        if (err != 0)
            return UsageError(s_verb,
                              "--data " + Printable(dataDirectory) + ": " + std::strerror(err));
        std::error_code ec;
        // Made absolute so that it names the same folder wherever it is later used. The ec
        // overload reports failure without throwing, which matters outside the try block below.
        s_data.dataDirectory =
            std::filesystem::absolute(dataDirectory, ec).lexically_normal().string();
    }
    // Takes precedence over a command given along with it, which is then not run.
    if (version)
        return VersionCommand();
    // What is left are the operands, counted from 0 as the commands expect.
    args.erase(args.begin());
    // Has to precede the command, which draws tile variants and facings: the same --seed gives the
    // same draws again, while the clock gives others from one second to the next.
    SeedRandom(seeded ? seed : uint32_t(std::time(nullptr)));
    try {
        return verb->run(*verb, args, options);
    } catch (const std::bad_alloc&) {
        // The document reports its own arrays; this is what lies beyond them (the text of a
        // huge map's JSON, the findings of a check), as the same failure to read the map.
        PrintError(s_verb, "out of memory");
        return kExitUsage;
    }
}
