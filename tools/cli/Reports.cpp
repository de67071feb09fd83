#include "tools/cli/Reports.h"

#include <string>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"
#include "tools/cli/CliText.h"

namespace {

// In words, what the placement rules ask of the cells under a type.
const char* TerrainOf(unsigned t) {
    if (IsSeaUnitType(t))
        return "water";
    if (IsAirUnitType(t))
        return "any";
    if (IsCoastalBuildingType(t))
        return "shore";
    if (IsOilRigType(t))
        return "oil patch";
    if (IsLandUnitType(t) || IsBuildingType(t))
        return "land";
    return "any";
}

const char* CellsOf(unsigned t) {
    if (IsEvenCellType(t))
        return "even";
    return IsOilRigType(t) ? "odd" : "any";
}

// 90 and 91 are buildings without a command.
bool HasMenuCommand(unsigned t) {
    return IsLandUnitType(t) || IsSeaUnitType(t) || IsAirUnitType(t) ||
           (IsBuildingType(t) && t != 90 && t != 91);
}

std::string NameOf(unsigned t) {
    const char* name = UnitName(t);
    return name ? name : "";
}

} // namespace

void WriteUnitTypes(FILE* out, bool json) {
    if (json)
        std::fputs("[", out);
    else
        std::fprintf(out, "%-4s %-22s %-5s %-8s %-9s %-5s %s\n", "type", "name", "size", "graphics",
                     "terrain", "cells", "menu");
    for (unsigned t = 0; t < kUnitTypeCount; ++t) {
        const UnitSize size = UnitFootprint(t);
        const bool graphics = UnitSprite(t) != nullptr;
        const unsigned menu = HasMenuCommand(t) ? ID_UNIT_FIRST + t : 0;
        if (json) {
            std::fprintf(out,
                         "%s{\"type\": %u, \"name\": %s, \"width\": %d, \"height\": %d, "
                         "\"graphics\": %s, \"terrain\": \"%s\", \"cells\": \"%s\", "
                         "\"menu_id\": ",
                         t ? ",\n " : "\n ", t, JsonString(NameOf(t)).c_str(), size.width,
                         size.height, graphics ? "true" : "false", TerrainOf(t), CellsOf(t));
            if (menu)
                std::fprintf(out, "%u}", menu);
            else
                std::fputs("null}", out);
        } else {
            const std::string footprint =
                std::to_string(size.width) + "x" + std::to_string(size.height);
            std::fprintf(out, "%-4u %-22s %-5s %-8s %-9s %-5s %s\n", t,
                         Printable(NameOf(t)).c_str(), footprint.c_str(), graphics ? "yes" : "no",
                         TerrainOf(t), CellsOf(t), menu ? std::to_string(menu).c_str() : "-");
        }
    }
    if (json)
        std::fputs("]\n", out);
}

void WriteCheckReport(FILE* out, const CKromeditDoc& doc, const MapCheckReport& report, bool json) {
    if (json) {
        std::fprintf(out, "{\"width\": %d, \"height\": %d, \"clean\": %s,\n \"players\": [",
                     doc.m_nWidth, doc.m_nHeight, report.Clean() ? "true" : "false");
        for (int n = 0; n < 8; ++n) {
            const PlayerSummary& p = report.players[n];
            std::fprintf(out,
                         "%s{\"player\": %d, \"side\": %u, \"units\": %d, \"buildings\": %d, "
                         "\"townhall\": %s, \"worker\": %s}",
                         n ? ",\n  " : "\n  ", n + 1, unsigned(doc.m_sides[n]), p.units,
                         p.buildings, p.townhall ? "true" : "false", p.worker ? "true" : "false");
        }
        std::fputs("],\n \"problems\": [", out);
        for (size_t i = 0; i < report.problems.size(); ++i) {
            const MapProblem& m = report.problems[i];
            std::fprintf(out,
                         "%s{\"kind\": \"%s\", \"x\": %d, \"y\": %d, \"unit\": %d, \"text\": %s}",
                         i ? ",\n  " : "\n  ", MapProblemName(m.kind), m.x, m.y, m.unit,
                         JsonString(MapProblemText(doc, m)).c_str());
        }
        std::fputs("]}\n", out);
        return;
    }
    std::fprintf(out, "%d x %d cells, %d units and buildings\n", doc.m_nWidth, doc.m_nHeight,
                 doc.m_units.GetSize());
    for (int n = 0; n < 8; ++n) {
        const PlayerSummary& p = report.players[n];
        if (p.units + p.buildings == 0)
            continue;
        std::fprintf(out, "player %d (%s): %d units, %d buildings, Townhall: %s, worker: %s\n",
                     n + 1,
                     doc.m_sides[n] == 0   ? "human"
                     : doc.m_sides[n] == 1 ? "orc"
                                           : "?",
                     p.units, p.buildings, p.townhall ? "yes" : "no", p.worker ? "yes" : "no");
    }
    if (report.Clean()) {
        std::fputs("no problems found\n", out);
        return;
    }
    std::fprintf(out, "%zu problems:\n", report.problems.size());
    for (const MapProblem& m : report.problems)
        std::fprintf(out, "  %s: %s\n", MapProblemName(m.kind),
                     Printable(MapProblemText(doc, m)).c_str());
}
