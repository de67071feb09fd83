#include "tools/cli/EditScript.h"

#include <charconv>
#include <sstream>

#include "document/CommandIds.h"
#include "document/KromeditDoc.h"
#include "tools/cli/CliDialogs.h"
#include "view/EditCommands.h"
#include "view/ToolRules.h"

struct EditOperation {
    const char* name;
    const char* usage; // the arguments, as the help shows them
    size_t minArgs, maxArgs;
    CEditScript::Handler run;
};

namespace {

bool ParseInt(const std::string& text, int lo, int hi, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= lo && value <= hi;
}

bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool UsageOf(const EditOperation& op, std::string& error) {
    if (!*op.usage)
        return Fail(error, "\"" + std::string(op.name) + "\" takes no arguments");
    return Fail(error, "usage: " + std::string(op.name) + " " + op.usage);
}

bool Player(const std::string& text, int& p, std::string& error) {
    if (!ParseInt(text, 1, 8, p))
        return Fail(error, "player must be 1 to 8, not \"" + text + "\"");
    return true;
}

} // namespace

const EditOperation* CEditScript::FindOperation(const std::string& name) {
    static const EditOperation kOperations[] = {
        {"paint", "X Y CODE [clean|filler|random]", 3, 4, &CEditScript::Paint},
        {"place", "X Y TYPE OWNER", 4, 4, &CEditScript::Place},
        {"oil", "X Y up|down", 3, 3, &CEditScript::Oil},
        {"select", "X Y [toggle]", 2, 3, &CEditScript::Select},
        {"deselect", "", 0, 0, &CEditScript::Deselect},
        {"delete", "", 0, 0, &CEditScript::Delete},
        {"owner", "P", 1, 1, &CEditScript::Owner},
        {"side", "P human|orc", 2, 2, &CEditScript::Side},
        {"press", "", 0, 0, &CEditScript::Press},
        {"undo", "", 0, 0, &CEditScript::Undo},
    };
    for (const EditOperation& op : kOperations)
        if (name == op.name)
            return &op;
    return nullptr;
}

CEditScript::CEditScript(CKromeditDoc& doc) : m_doc(doc), m_nOwner(ID_OWNER_FIRST) {}

bool CEditScript::Run(std::istream& in, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string why;
        if (!RunLine(line, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool CEditScript::RunLine(const std::string& line, std::string& error) {
    std::istringstream split(line);
    Words w;
    for (std::string word; split >> word;)
        w.push_back(word);
    if (w.empty() || w[0][0] == '#')
        return true;
    const EditOperation* op = FindOperation(w[0]);
    if (!op)
        return Fail(error, "unknown operation \"" + w[0] + "\"");
    if (w.size() - 1 < op->minArgs || w.size() - 1 > op->maxArgs)
        return UsageOf(*op, error);
    return (this->*op->run)(w, error);
}

bool CEditScript::Cell(const Words& w, size_t at, int& x, int& y, std::string& error) const {
    if (!ParseInt(w[at], 0, m_doc.m_nWidth - 1, x) ||
        !ParseInt(w[at + 1], 0, m_doc.m_nHeight - 1, y))
        return Fail(error, "\"" + w[at] + " " + w[at + 1] + "\" is not a cell of the " +
                               std::to_string(m_doc.m_nWidth) + " x " +
                               std::to_string(m_doc.m_nHeight) + " map");
    return true;
}

bool CEditScript::Paint(const Words& w, std::string& error) {
    int x = 0, y = 0, code = 0;
    if (!Cell(w, 1, x, y, error))
        return false;
    if (!ParseInt(w[3], 1, 10, code))
        return Fail(error, "terrain code must be 1 to 10, not \"" + w[3] + "\"");
    unsigned rule = ID_PATTERN_CLEAN;
    if (w.size() == 5) {
        if (w[4] == "clean")
            rule = ID_PATTERN_CLEAN;
        else if (w[4] == "filler")
            rule = ID_PATTERN_FILLER;
        else if (w[4] == "random")
            rule = ID_PATTERN_RANDOM;
        else
            return Fail(error,
                        "variant rule must be clean, filler or random, not \"" + w[4] + "\"");
    }
    PaintCell(m_doc, x, y, uint8_t(code), rule);
    return true;
}

bool CEditScript::Place(const Words& w, std::string& error) {
    int x = 0, y = 0, type = 0, owner = 0;
    if (!Cell(w, 1, x, y, error))
        return false;
    if (!ParseInt(w[3], 0, int(ID_UNIT_LAST - ID_UNIT_FIRST), type))
        return Fail(error, "unit type must be 0 to 92, not \"" + w[3] + "\"");
    if (!Player(w[4], owner, error))
        return false;
    const ToolState state{ID_UNIT_FIRST + unsigned(type), ID_SHADE_LIGHT, ID_PATTERN_CLEAN,
                          ID_OWNER_FIRST + unsigned(owner - 1)};
    ActWithTool(m_doc, state, x, y, kMouseLeftButton);
    return true;
}

bool CEditScript::Oil(const Words& w, std::string& error) {
    int x = 0, y = 0;
    if (w[3] != "up" && w[3] != "down")
        return UsageOf(*FindOperation("oil"), error);
    if (!Cell(w, 1, x, y, error))
        return false;
    const ToolState state{ID_TOOL_OIL, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, m_nOwner};
    ActWithTool(m_doc, state, x, y, kMouseLeftButton | (w[3] == "down" ? kMouseControl : 0u));
    return true;
}

bool CEditScript::Select(const Words& w, std::string& error) {
    int x = 0, y = 0;
    if (w.size() == 4 && w[3] != "toggle")
        return UsageOf(*FindOperation("select"), error);
    if (!Cell(w, 1, x, y, error))
        return false;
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
    m_doc.SaveUndo();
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
    OwnerCommand(m_doc, ID_OWNER_FIRST + unsigned(p - 1), m_nOwner);
    return true;
}

bool CEditScript::Side(const Words& w, std::string& error) {
    int p = 0;
    if (w[2] != "human" && w[2] != "orc")
        return UsageOf(*FindOperation("side"), error);
    if (!Player(w[1], p, error))
        return false;
    COnePlayerSideDialog dialog(p - 1, w[2] == "orc" ? 1 : 0);
    m_doc.SetPlayerTypesDialog(&dialog);
    m_doc.OnPlayerTypes();
    m_doc.SetPlayerTypesDialog(nullptr);
    return true;
}
