#include "tools/cli/Reports.h"

#include <string>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "document/MapFile.h"
#include "document/MapFileCheck.h"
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

namespace {

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// -1 stands for "does not apply".
std::string JsonNumber(long long n) {
    return n < 0 ? std::string("null") : std::to_string(n);
}

std::string JsonOffset(size_t offset) {
    return offset == kNoOffset ? std::string("null") : std::to_string(offset);
}

const char* SideName(uint8_t side) {
    return side == 0 ? "human" : side == 1 ? "orc" : "?";
}

} // namespace

void WriteCheckReport(FILE* out, const CKromeditDoc* doc,
                      const std::vector<MapFileFinding>& findings, const MapCheckReport& report,
                      bool json) {
    int owned = 0;
    for (const PlayerSummary& p : report.players)
        owned += p.units + p.buildings;
    const bool noUnits = doc && owned == 0;
    const bool clean = doc && findings.empty() && report.Clean();
    const size_t problems = findings.size() + report.problems.size();
    const char* const kNoUnits = "no player has any units or buildings";
    if (json) {
        std::fprintf(out, "{\"width\": %s, \"height\": %s, \"readable\": %s, \"clean\": %s,\n",
                     doc ? std::to_string(doc->m_nWidth).c_str() : "null",
                     doc ? std::to_string(doc->m_nHeight).c_str() : "null", doc ? "true" : "false",
                     clean ? "true" : "false");
        std::fputs(" \"players\": [", out);
        for (int n = 0; doc && n < 8; ++n) {
            const PlayerSummary& p = report.players[n];
            std::fprintf(out,
                         "%s{\"player\": %d, \"side\": %u, \"units\": %d, \"buildings\": %d, "
                         "\"townhall\": %s, \"worker\": %s}",
                         n ? ",\n  " : "\n  ", n + 1, unsigned(doc->m_sides[n]), p.units,
                         p.buildings, p.townhall ? "true" : "false", p.worker ? "true" : "false");
        }
        std::fprintf(out, "],\n \"notes\": [%s],\n \"problems\": [",
                     noUnits ? JsonString(kNoUnits).c_str() : "");
        size_t i = 0;
        for (const MapFileFinding& f : findings)
            std::fprintf(out,
                         "%s{\"kind\": \"%s\", \"chunk\": %s, \"offset\": %s, \"x\": null, "
                         "\"y\": null, \"unit\": null, \"text\": %s}",
                         i++ ? ",\n  " : "\n  ", MapFileFindingName(f.kind),
                         *f.tag ? JsonString(f.tag).c_str() : "null", JsonOffset(f.offset).c_str(),
                         JsonString(MapFileFindingText(f)).c_str());
        for (const MapProblem& m : report.problems) {
            const bool chunk = m.kind == MapProblemKind::MissingChunk && m.detail >= 0 &&
                               m.detail < kMapChunkCount;
            std::fprintf(out,
                         "%s{\"kind\": \"%s\", \"chunk\": %s, \"offset\": null, \"x\": %s, "
                         "\"y\": %s, \"unit\": %s, \"text\": %s}",
                         i++ ? ",\n  " : "\n  ", MapProblemName(m.kind),
                         chunk ? JsonString(kMapChunkTags[m.detail]).c_str() : "null",
                         JsonNumber(m.x).c_str(), JsonNumber(m.y).c_str(),
                         JsonNumber(m.unit).c_str(), JsonString(MapProblemText(*doc, m)).c_str());
        }
        std::fputs("]}\n", out);
        return;
    }
    if (doc) {
        std::fprintf(out, "%d x %d cells; units and buildings: %d\n", doc->m_nWidth, doc->m_nHeight,
                     doc->m_units.GetSize());
        for (int n = 0; n < 8; ++n) {
            const PlayerSummary& p = report.players[n];
            if (p.units + p.buildings == 0)
                continue;
            std::fprintf(out, "player %d (%s): %s, %s, Townhall: %s, worker: %s\n", n + 1,
                         SideName(doc->m_sides[n]), Plural(p.units, "unit", "units").c_str(),
                         Plural(p.buildings, "building", "buildings").c_str(),
                         p.townhall ? "yes" : "no", p.worker ? "yes" : "no");
        }
        if (noUnits)
            std::fprintf(out, "note: %s\n", kNoUnits);
    } else {
        std::fputs("the editor cannot open this file (\"Unexpected file format.\")\n", out);
    }
    if (clean) {
        std::fputs("no problems found\n", out);
        return;
    }
    std::fprintf(out, "%s:\n", Plural(int(problems), "problem", "problems").c_str());
    for (const MapFileFinding& f : findings)
        std::fprintf(out, "  %s: %s\n", MapFileFindingName(f.kind),
                     Printable(MapFileFindingText(f)).c_str());
    for (const MapProblem& m : report.problems)
        std::fprintf(out, "  %s: %s\n", MapProblemName(m.kind),
                     Printable(MapProblemText(*doc, m)).c_str());
}
