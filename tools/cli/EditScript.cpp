/*
 * Applies a script of editing operations to one document, a line at a time. Run hands each line to
 * RunLine, which splits it into words, finds the row in the operation table, checks the word count
 * and calls the row's handler. A handler has two ways to fail: it returns false with an error for
 * words it cannot parse, or calls Refuse and returns true when the map's rules say no. Changes
 * made by earlier lines stay in the document when a later one stops the run.
 */
#include "tools/cli/EditScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"
#include "tools/cli/CliDialogs.h"
#include "view/EditCommands.h"
#include "view/EditShapes.h"
#include "view/ToolRules.h"

struct EditOperation {
    const char* name;
    const char* usage; // the arguments, as the help shows them
    // Counted without the operation's own name, so a line of n words is tested with n - 1.
    size_t minArgs, maxArgs;
    CEditScript::Handler run;
    const char* help;
};

namespace {

// Takes the whole text or nothing: from_chars skips no spaces and accepts no plus sign, and p ==
// end turns away "12a". When the number is merely out of range, value has already been
// overwritten, so callers must not use it after false.
bool ParseInt(const std::string& text, int lo, int hi, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= lo && value <= hi;
}

// Returns false whatever it is given, so that a parser can store its reason and leave in one
// statement.
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// A word the operation did not expect, by what it should have been.
bool WrongWord(const std::string& word, const std::string& expected, std::string& error) {
    return Fail(error, expected + ", not \"" + word + "\"");
}

// Too few or too many words: which are missing, or the first one too many.
bool CountOf(const EditOperation& op, const CEditScript::Words& w, std::string& error) {
    const size_t given = w.size() - 1;
    // w[0] is the operation, so the first word too many sits at maxArgs + 1: for place, which
    // takes 4, that is w[5].
    if (given > op.maxArgs)
        return Fail(error, std::string(op.name) + " takes " +
                               (op.maxArgs ? "at most " + std::to_string(op.maxArgs) + " arguments"
                                           : std::string("no arguments")) +
                               ", not \"" + w[op.maxArgs + 1] + "\"");
    // The arguments' names come from the usage text, one word each. The required ones must
    // therefore stand first there, in the order in which the handler reads them.
    std::istringstream split(op.usage);
    std::vector<std::string> names;
    for (std::string name; split >> name;)
        names.push_back(name);
    std::string missing;
    // "fill 3 4" has given = 2 and minArgs = 3, so names[2], CODE, is reported missing.
    for (size_t i = given; i < op.minArgs && i < names.size(); ++i)
        missing += (missing.empty() ? "" : " ") + names[i];
    return Fail(error, "missing " + missing + " (usage: " + op.name + " " + op.usage + ")");
}

// The player stays numbered from 1 here; callers subtract 1 where they need an index or a command
// offset.
bool Player(const std::string& text, int& p, std::string& error) {
    if (!ParseInt(text, 1, 8, p))
        return WrongWord(text, "player must be 1 to 8", error);
    return true;
}

bool TerrainCode(const std::string& text, int& code, std::string& error) {
    if (!ParseInt(text, 1, 10, code))
        return WrongWord(text, "terrain code must be 1 to 10", error);
    return true;
}

// The rule is the optional last word: when the line ends before w[at], clean stands.
bool VariantRule(const CEditScript::Words& w, size_t at, unsigned& rule, std::string& error) {
    rule = ID_PATTERN_CLEAN;
    if (w.size() <= at)
        return true;
    if (w[at] == "clean")
        rule = ID_PATTERN_CLEAN;
    else if (w[at] == "filler")
        rule = ID_PATTERN_FILLER;
    else if (w[at] == "random")
        rule = ID_PATTERN_RANDOM;
    else
        return WrongWord(w[at], "variant rule must be clean, filler or random", error);
    return true;
}

std::string TypeName(int type) {
    const char* name = UnitName(unsigned(type));
    return name && *name ? std::string(name) : "type " + std::to_string(type);
}

} // namespace

std::span<const EditOperation> CEditScript::Operations() {
    // The order of the rows is the order in the help. A row's counts guard the handler's indexing
    // of its words, so they must change together with the handler.
    static const EditOperation kOperations[] = {
        {"paint", "X Y CODE [clean|filler|random] [--size N]", 3, 6, &CEditScript::Paint,
         "terrain CODE at the cell, the transitions around it repaired: 1 dark water,\n"
         "  2 water, 3 dark dirt, 4 dirt, 5 dark grass, 6 grass, 7 trees, 8 rock, 9 human\n"
         "  wall, 10 orc wall (clean by default); --size 2, 3 or 5 paints the editor's\n"
         "  brush of that many cells square around the cell, row by row"},
        {"rect", "X0 Y0 X1 Y1 CODE [rule]", 5, 6, &CEditScript::Rect,
         "paint over the rectangle, both corner cells included, cell by cell in row order,\n"
         "  after one undo copy as a press takes it"},
        {"fill", "X Y CODE [rule]", 3, 4, &CEditScript::Fill,
         "paint over the cells connected to X Y whose tiles have the same terrain (the same\n"
         "  edges) as its own, in row order, after one undo copy"},
        {"place", "X Y TYPE OWNER", 4, 4, &CEditScript::Place,
         "unit or building TYPE (0 to 92, see the types command) of player OWNER,\n"
         "  top-left at the cell, if the type has graphics and may stand there"},
        {"oil", "X Y up|down", 3, 3, &CEditScript::Oil,
         "one oil level more or less at an even cell of water"},
        {"select", "X Y [toggle]", 2, 3, &CEditScript::Select,
         "the Grab click on the cell: the unit there becomes the only one selected\n"
         "  (toggle: its selection flips); no unit there clears the selection"},
        {"deselect", "", 0, 0, &CEditScript::Deselect, "clears the selection"},
        {"delete", "", 0, 0, &CEditScript::Delete, "deletes the selected units"},
        {"owner", "P", 1, 1, &CEditScript::Owner,
         "Player P's command: re-owns the selection, if any"},
        {"side", "P human|orc", 2, 2, &CEditScript::Side,
         "sets player P's side, as Player Types does"},
        {"press", "", 0, 0, &CEditScript::Press,
         "the undo copy of the tiles that a press of a tool takes"},
        {"undo", "", 0, 0, &CEditScript::Undo,
         "the Undo command: the tiles as the last press, rect or fill found them (units,\n"
         "  oil and sides stay); one step, and nothing while it is disabled"},
    };
    return kOperations;
}

const EditOperation* CEditScript::FindOperation(const std::string& name) {
    for (const EditOperation& op : Operations())
        if (name == op.name)
            return &op;
    return nullptr;
}

std::string CEditScript::OperationSummary() {
    std::string out;
    for (const EditOperation& op : Operations()) {
        out += "  " + std::string(op.name) + (*op.usage ? " " : "") + op.usage + "\n";
        // Filled to 80 columns below the operation.
        std::istringstream words(op.help);
        std::string line;
        for (std::string word; words >> word;) {
            // Six columns of indent, the line so far, a space and the word: 6 + 70 + 1 + 4 = 81
            // starts a new line. Splitting into words drops the line breaks and indents written in
            // the table.
            if (!line.empty() && 6 + line.size() + 1 + word.size() > 80) {
                out += "      " + line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        out += "      " + line + "\n";
    }
    return out;
}

// Starts as player 1's command. Oil passes it on in its tool state, while place names its own
// owner and leaves this one alone.
CEditScript::CEditScript(CKromeditDoc& doc) : m_doc(doc), m_nOwner(ID_OWNER_FIRST) {}

void CEditScript::SetRefusals(RefusalSink sink, bool strict) {
    m_refusals = std::move(sink);
    m_bStrict = strict;
}

CEditScript::Result CEditScript::Run(std::istream& in, std::string& error) {
    std::string line;
    // Blank and comment lines are counted too, so the number matches what a text editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string why;
        if (!RunLine(line, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return Result::BadLine;
        }
        // A line that parsed may still have been refused, which only the stored reason tells.
        if (m_strRefusal.empty())
            continue;
        if (m_bStrict) {
            error = "line " + std::to_string(number) + ": refused: " + m_strRefusal;
            return Result::Refused;
        }
        if (m_refusals)
            m_refusals(number, line, m_strRefusal);
    }
    return Result::Done;
}

bool CEditScript::RunLine(const std::string& line, std::string& error) {
    // Without this the reason from an earlier line would be reported again for the present one.
    m_strRefusal.clear();
    std::istringstream split(line);
    Words w;
    // A word that starts with # begins a comment, at the start of the line or after the
    // operation.
    for (std::string word; split >> word && word[0] != '#';)
        w.push_back(word);
    if (w.empty())
        return true;
    const EditOperation* op = FindOperation(w[0]);
    if (!op)
        return Fail(error, "unknown operation \"" + w[0] + "\"");
    if (w.size() - 1 < op->minArgs || w.size() - 1 > op->maxArgs)
        return CountOf(*op, w, error);
    return (this->*op->run)(w, error);
}

// Reads w[at] and w[at + 1], so the word count must have been checked before. A cell off the map
// still parses; the handler decides what to refuse.
bool CEditScript::ParseCell(const Words& w, size_t at, int& x, int& y, bool& inside,
                            std::string& error) const {
    // 2^30 leaves room below the int limit for sums such as the x1 + 1 in Rect.
    constexpr int kFar = 1 << 30;
    if (!ParseInt(w[at], -kFar, kFar, x))
        return WrongWord(w[at], "a cell's X must be a whole number", error);
    if (!ParseInt(w[at + 1], -kFar, kFar, y))
        return WrongWord(w[at + 1], "a cell's Y must be a whole number", error);
    inside = m_doc.IsInside(x, y);
    return true;
}

std::string CEditScript::OutsideTheMap(int x, int y) const {
    return "cell " + std::to_string(x) + "," + std::to_string(y) + " is outside the " +
           std::to_string(m_doc.m_nWidth) + " x " + std::to_string(m_doc.m_nHeight) + " map";
}

// --size and its value may stand anywhere on the line. They are taken out first, so "paint --size
// 3 4 5 6" leaves paint 4 5 6 and the other words keep fixed positions.
bool CEditScript::Paint(const Words& all, std::string& error) {
    Words w;
    int size = 1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] != "--size") {
            w.push_back(all[i]);
            continue;
        }
        if (i + 1 >= all.size())
            return Fail(error, "--size needs a value");
        if (!ParseInt(all[i + 1], 1, 5, size) || !IsBrushSize(size))
            return WrongWord(all[i + 1], "brush size must be 1, 2, 3 or 5", error);
        ++i;
    }
    // The table's count included --size and its value: "paint 1 2 --size 3" passes there with four
    // arguments and is caught here, where CODE is missing.
    if (w.size() < 4)
        return CountOf(*FindOperation("paint"), w, error);
    if (w.size() > 5)
        return WrongWord(w[5], "paint takes at most 4 arguments besides --size N", error);
    int x = 0, y = 0, code = 0;
    bool inside = false;
    unsigned rule = 0;
    // All words are parsed before the cell is tested, so a misspelt rule is an error even for a
    // cell off the map.
    if (!ParseCell(w, 1, x, y, inside, error) || !TerrainCode(w[3], code, error) ||
        !VariantRule(w, 4, rule, error))
        return false;
    if (!inside) {
        Refuse(OutsideTheMap(x, y));
        return true;
    }
    // This handler opens no stroke of its own, unlike Rect and Fill; a script asks for the undo
    // copy with press.
    PaintBrush(m_doc, x, y, size, uint8_t(code), rule);
    const ::Rect brush = BrushCells(x, y, size);
    // Clipping changes the brush exactly when some of it lies off the map. The rest is painted by
    // now, yet the refusal still counts and ends a strict run.
    if (brush.Intersect(::Rect(0, 0, m_doc.m_nWidth, m_doc.m_nHeight)) != brush)
        Refuse("the part outside the map was left out");
    return true;
}

bool CEditScript::Rect(const Words& w, std::string& error) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, code = 0;
    bool in0 = false, in1 = false;
    unsigned rule = 0;
    if (!ParseCell(w, 1, x0, y0, in0, error) || !ParseCell(w, 3, x1, y1, in1, error) ||
        !TerrainCode(w[5], code, error) || !VariantRule(w, 6, rule, error))
        return false;
    // The corners may come in any order. X and Y are swapped separately, which does not disturb
    // in0 and in1: both are true just when all four numbers are on the map.
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // The right and bottom edges are exclusive, hence the + 1: equal corners give one cell. The
    // type needs its :: because the member function Rect hides it.
    const ::Rect cells =
        ::Rect(x0, y0, x1 + 1, y1 + 1).Intersect(::Rect(0, 0, m_doc.m_nWidth, m_doc.m_nHeight));
    if (cells.IsEmpty()) {
        Refuse("the rectangle lies outside the " + std::to_string(m_doc.m_nWidth) + " x " +
               std::to_string(m_doc.m_nHeight) + " map");
        return true;
    }
    // Comes after the empty test, so a rectangle wholly off the map opens no stroke and leaves the
    // undo copy as it was.
    m_doc.BeginStroke();
    PaintRectangle(m_doc, {x0, y0}, {x1, y1}, uint8_t(code), rule);
    m_doc.EndStroke();
    if (!in0 || !in1)
        Refuse("the part outside the map was left out");
    return true;
}

bool CEditScript::Fill(const Words& w, std::string& error) {
    int x0 = 0, y0 = 0, code = 0;
    bool inside = false;
    unsigned rule = 0;
    if (!ParseCell(w, 1, x0, y0, inside, error) || !TerrainCode(w[3], code, error) ||
        !VariantRule(w, 4, rule, error))
        return false;
    if (!inside) {
        Refuse(OutsideTheMap(x0, y0));
        return true;
    }
    // One stroke around the whole fill makes it one undo step.
    m_doc.BeginStroke();
    PaintFill(m_doc, x0, y0, uint8_t(code), rule);
    m_doc.EndStroke();
    return true;
}

bool CEditScript::Place(const Words& w, std::string& error) {
    int x = 0, y = 0, type = 0, owner = 0;
    bool inside = false;
    if (!ParseCell(w, 1, x, y, inside, error))
        return false;
    if (!ParseInt(w[3], 0, int(ID_UNIT_LAST - ID_UNIT_FIRST), type))
        return WrongWord(w[3], "unit type must be 0 to 92", error);
    if (!Player(w[4], owner, error))
        return false;
    // The state is built for this one click: type 0 and player 1 map to the first command of their
    // ranges.
    const ToolState state{ID_UNIT_FIRST + unsigned(type), ID_SHADE_LIGHT, ID_PATTERN_CLEAN,
                          ID_OWNER_FIRST + unsigned(owner - 1)};
    // The tool itself decides; the tests below run after it has declined, just to put a name to
    // the reason. A further test in the tool would need its branch here, or it would be reported
    // as an occupied cell.
    if (inside && ActWithTool(m_doc, state, x, y, kMouseLeftButton))
        return true;
    // Why, in the order the tool's tests run.
    if (!inside)
        Refuse(OutsideTheMap(x, y));
    else if (!UnitSprite(unsigned(type)))
        Refuse("no graphics for " + TypeName(type));
    else if (IsEvenCellType(unsigned(type)) && ((x | y) & 1))
        Refuse("odd cell for a sea or air unit (" + TypeName(type) + ")");
    else if (!m_doc.CanStayOnTerrain(x, y, type))
        Refuse("wrong terrain for " + TypeName(type));
    else
        Refuse("cell occupied");
    return true;
}

bool CEditScript::Oil(const Words& w, std::string& error) {
    int x = 0, y = 0;
    bool inside = false;
    if (!ParseCell(w, 1, x, y, inside, error))
        return false;
    if (w[3] != "up" && w[3] != "down")
        return WrongWord(w[3], "oil goes up or down", error);
    const bool down = w[3] == "down";
    if (!inside) {
        Refuse(OutsideTheMap(x, y));
        return true;
    }
    // x | y is odd as soon as one of the two is: 4 | 7 = 7 is odd, 4 | 6 = 6 is even.
    if (!m_doc.OilAllowed(x, y)) {
        Refuse((x | y) & 1 ? "odd cell: oil lies on even cells" : "not a water cell");
        return true;
    }
    // Whether the click did anything is read from the amount, which stays the same at either end
    // of the range.
    const uint16_t before = m_doc.OilAmount(x, y);
    const ToolState state{ID_TOOL_OIL, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, m_nOwner};
    ActWithTool(m_doc, state, x, y, kMouseLeftButton | (down ? kMouseControl : 0u));
    if (m_doc.OilAmount(x, y) == before)
        Refuse(down ? "no oil left to take" : "the oil is at its highest level");
    return true;
}

bool CEditScript::Select(const Words& w, std::string& error) {
    int x = 0, y = 0;
    bool inside = false;
    if (!ParseCell(w, 1, x, y, inside, error))
        return false;
    // The table allows two or three arguments, so four words mean that the optional one is there;
    // past this test it can only be toggle.
    if (w.size() == 4 && w[3] != "toggle")
        return WrongWord(w[3], "the word after the cell can only be toggle", error);
    if (!inside)
        Refuse(OutsideTheMap(x, y));
    else
        GrabSelect(m_doc, x, y, w.size() == 4);
    return true;
}

bool CEditScript::Deselect(const Words&, std::string&) {
    m_doc.DeselectAll();
    return true;
}

bool CEditScript::Delete(const Words&, std::string&) {
    DeleteCommand(m_doc);
    return true;
}

bool CEditScript::Press(const Words&, std::string&) {
    // A stroke with nothing painted in it: what remains is the undo copy taken at its start.
    m_doc.BeginStroke();
    m_doc.EndStroke();
    return true;
}

bool CEditScript::Undo(const Words&, std::string&) {
    UndoCommand(m_doc);
    return true;
}

bool CEditScript::Owner(const Words& w, std::string& error) {
    int p = 0;
    if (!Player(w[1], p, error))
        return false;
    // m_nOwner goes along so that the command can change it, which later oil lines then use.
    OwnerCommand(m_doc, ID_OWNER_FIRST + unsigned(p - 1), m_nOwner);
    return true;
}

bool CEditScript::Side(const Words& w, std::string& error) {
    int p = 0;
    if (!Player(w[1], p, error))
        return false;
    if (w[2] != "human" && w[2] != "orc")
        return WrongWord(w[2], "side must be human or orc", error);
    // The dialog wants the player from 0 and the side as 0 or 1, so "side 3 orc" becomes player 2,
    // race 1.
    COnePlayerSideDialog dialog(p - 1, w[2] == "orc" ? 1 : 0);
    m_doc.SetPlayerTypesDialog(&dialog);
    m_doc.OnPlayerTypes();
    // The dialog is a local object, so the document must let go of it before this returns.
    m_doc.SetPlayerTypesDialog(nullptr);
    return true;
}
