#include "tools/cli/EditScript.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "document/CommandIds.h"
#include "document/KromeditDoc.h"
#include "tools/cli/CliDialogs.h"
#include "view/EditCommands.h"
#include "view/ToolRules.h"

namespace {

bool ParseInt(const std::string& text, int lo, int hi, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= lo && value <= hi;
}

} // namespace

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
    std::vector<std::string> w;
    for (std::string word; split >> word;)
        w.push_back(word);
    if (w.empty() || w[0][0] == '#')
        return true;
    const std::string& op = w[0];
    const size_t n = w.size();

    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    auto cell = [&](int& x, int& y) {
        if (!ParseInt(w[1], 0, m_doc.m_nWidth - 1, x) || !ParseInt(w[2], 0, m_doc.m_nHeight - 1, y))
            return fail("\"" + w[1] + " " + w[2] + "\" is not a cell of the " +
                        std::to_string(m_doc.m_nWidth) + " x " + std::to_string(m_doc.m_nHeight) +
                        " map");
        return true;
    };
    auto player = [&](const std::string& text, int& p) {
        if (!ParseInt(text, 1, 8, p))
            return fail("player must be 1 to 8, not \"" + text + "\"");
        return true;
    };
    int x = 0, y = 0;

    if (op == "paint") {
        if (n != 4 && n != 5)
            return fail("usage: paint X Y CODE [clean|filler|random]");
        int code = 0;
        if (!cell(x, y))
            return false;
        if (!ParseInt(w[3], 1, 10, code))
            return fail("terrain code must be 1 to 10, not \"" + w[3] + "\"");
        unsigned rule = ID_PATTERN_CLEAN;
        if (n == 5) {
            if (w[4] == "clean")
                rule = ID_PATTERN_CLEAN;
            else if (w[4] == "filler")
                rule = ID_PATTERN_FILLER;
            else if (w[4] == "random")
                rule = ID_PATTERN_RANDOM;
            else
                return fail("variant rule must be clean, filler or random, not \"" + w[4] + "\"");
        }
        PaintCell(m_doc, x, y, uint8_t(code), rule);
        return true;
    }
    if (op == "place") {
        if (n != 5)
            return fail("usage: place X Y TYPE OWNER");
        int type = 0, owner = 0;
        if (!cell(x, y))
            return false;
        if (!ParseInt(w[3], 0, int(ID_UNIT_LAST - ID_UNIT_FIRST), type))
            return fail("unit type must be 0 to 92, not \"" + w[3] + "\"");
        if (!player(w[4], owner))
            return false;
        const ToolState state{ID_UNIT_FIRST + unsigned(type), ID_SHADE_LIGHT, ID_PATTERN_CLEAN,
                              ID_OWNER_FIRST + unsigned(owner - 1)};
        ActWithTool(m_doc, state, x, y, kMouseLeftButton);
        return true;
    }
    if (op == "oil") {
        if (n != 4 || (w[3] != "up" && w[3] != "down"))
            return fail("usage: oil X Y up|down");
        if (!cell(x, y))
            return false;
        const ToolState state{ID_TOOL_OIL, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, m_nOwner};
        ActWithTool(m_doc, state, x, y, kMouseLeftButton | (w[3] == "down" ? kMouseControl : 0u));
        return true;
    }
    if (op == "select") {
        if ((n != 3 && n != 4) || (n == 4 && w[3] != "toggle"))
            return fail("usage: select X Y [toggle]");
        if (!cell(x, y))
            return false;
        GrabSelect(m_doc, x, y, n == 4);
        return true;
    }
    if (op == "deselect" || op == "delete" || op == "press" || op == "undo") {
        if (n != 1)
            return fail("\"" + op + "\" takes no arguments");
        if (op == "deselect")
            m_doc.DeselectAll();
        else if (op == "delete")
            DeleteCommand(m_doc);
        else if (op == "press")
            m_doc.SaveUndo();
        else
            UndoCommand(m_doc);
        return true;
    }
    if (op == "owner") {
        int p = 0;
        if (n != 2)
            return fail("usage: owner P");
        if (!player(w[1], p))
            return false;
        OwnerCommand(m_doc, ID_OWNER_FIRST + unsigned(p - 1), m_nOwner);
        return true;
    }
    if (op == "side") {
        int p = 0;
        if (n != 3 || (w[2] != "human" && w[2] != "orc"))
            return fail("usage: side P human|orc");
        if (!player(w[1], p))
            return false;
        COnePlayerSideDialog dialog(p - 1, w[2] == "orc" ? 1 : 0);
        m_doc.SetPlayerTypesDialog(&dialog);
        m_doc.OnPlayerTypes();
        m_doc.SetPlayerTypesDialog(nullptr);
        return true;
    }
    return fail("unknown operation \"" + op + "\"");
}
