#include "view/UnitClipboard.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <sstream>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"

const char* const kUnitClipboardHeader = "# kromedit units";

namespace {

constexpr int kLastType = int(ID_UNIT_LAST - ID_UNIT_FIRST);

bool ParseInt(const std::string& text, int lo, int hi, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= lo && value <= hi;
}

} // namespace

std::string CopySelectedUnits(const CKromeditDoc& doc, int* copied) {
    std::string text;
    int count = 0;
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& unit = *doc.m_units[i];
        if (!unit.IsSelected())
            continue;
        // A Goldmine is neutral whoever places it.
        int owner = unit.m_nType == kGoldmineType ? 0 : unit.m_nPlayer;
        if (owner > 7 || unit.m_nType > kLastType)
            continue;
        if (text.empty())
            text = std::string(kUnitClipboardHeader) + "\n";
        text += "place " + std::to_string(unit.m_x) + " " + std::to_string(unit.m_y) + " " +
                std::to_string(unit.m_nType) + " " + std::to_string(owner + 1) + "\n";
        ++count;
    }
    if (copied)
        *copied = count;
    return text;
}

bool ParseUnitClipboard(const std::string& text, std::vector<ClipUnit>& units) {
    std::istringstream in(text);
    std::vector<ClipUnit> read;
    bool header = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream split(line);
        std::vector<std::string> w;
        for (std::string word; split >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        if (!header) {
            if (line != kUnitClipboardHeader)
                return false;
            header = true;
            continue;
        }
        ClipUnit u{};
        if (w.size() != 5 || w[0] != "place" || !ParseInt(w[1], 0, kMaxMapSize - 1, u.x) ||
            !ParseInt(w[2], 0, kMaxMapSize - 1, u.y) || !ParseInt(w[3], 0, kLastType, u.type) ||
            !ParseInt(w[4], 1, 8, u.owner))
            return false;
        read.push_back(u);
    }
    if (read.empty())
        return false;
    units = std::move(read);
    return true;
}

PasteResult PasteUnits(CKromeditDoc& doc, const std::vector<ClipUnit>& units, int cellX,
                       int cellY) {
    PasteResult result;
    if (units.empty() || !doc.HasMap())
        return result;
    int left = INT_MAX, top = INT_MAX;
    bool even = false;
    for (const ClipUnit& u : units) {
        left = std::min(left, u.x);
        top = std::min(top, u.y);
        even = even || IsEvenCellType(unsigned(u.type));
    }
    int dx = cellX - left, dy = cellY - top;
    if (even) {
        dx &= ~1;
        dy &= ~1;
    }
    doc.BeginStep();
    doc.DeselectAll();
    std::vector<CKromUnit*> placed;
    for (const ClipUnit& u : units) {
        const int x = u.x + dx, y = u.y + dy;
        if (!UnitSprite(unsigned(u.type)) || !doc.CanPlaceUnit(x, y, u.type)) {
            ++result.refused;
            continue;
        }
        placed.push_back(doc.m_units[doc.AddUnit(x, y, u.type, u.owner - 1)]);
        ++result.placed;
    }
    for (CKromUnit* unit : placed)
        doc.m_units.SetSelected(*unit, true);
    doc.EndStep();
    if (!placed.empty())
        doc.UpdateAllViews(nullptr);
    return result;
}

std::string PasteReport(const PasteResult& result) {
    const int all = result.placed + result.refused;
    std::string text = "Pasted " + std::to_string(result.placed) + " of " + std::to_string(all) +
                       (all == 1 ? " unit" : " units");
    if (result.refused > 0)
        text += "; " + std::to_string(result.refused) + " refused by the placement rules";
    return text + ".";
}
