#include "tools/cli/MapJson.h"

#include "document/KromeditDoc.h"
#include "tools/cli/CliText.h"

namespace {

template <typename T> void WriteArray(FILE* out, const char* key, const T* values, size_t n) {
    std::fprintf(out, ",\n \"%s\": [", key);
    for (size_t i = 0; i < n; ++i)
        std::fprintf(out, i ? ", %u" : "%u", unsigned(values[i]));
    std::fputc(']', out);
}

} // namespace

void WriteMapJson(FILE* out, const CKromeditDoc& doc, bool editState) {
    std::fprintf(out, "{\"width\": %d, \"height\": %d", doc.m_nWidth, doc.m_nHeight);
    WriteArray(out, "sides", doc.m_sides, 16);
    std::fputs(",\n \"units\": [", out);
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& u = *doc.m_units[i];
        const char* name = u.m_nType < kUnitTypeCount ? UnitName(u.m_nType) : nullptr;
        std::fprintf(out,
                     "%s{\"x\": %d, \"y\": %d, \"type\": %u, \"name\": %s, \"owner\": %u, "
                     "\"player\": ",
                     i ? ",\n  " : "\n  ", u.m_x, u.m_y, unsigned(u.m_nType),
                     name ? JsonString(name).c_str() : "null", unsigned(u.m_nPlayer));
        if (u.m_nPlayer < 8)
            std::fprintf(out, "%u", unsigned(u.m_nPlayer) + 1);
        else
            std::fputs("null", out);
        std::fprintf(out, ", \"layer\": %d, \"amount\": %u, \"facing\": %u, \"selected\": %s}",
                     int(u.m_nLayer), unsigned(u.m_nAmount), unsigned(u.m_nFacing),
                     u.IsSelected() ? "true" : "false");
    }
    std::fputc(']', out);
    const size_t cells = doc.HasMap() ? doc.CellCount() : 0;
    WriteArray(out, "tiles", doc.m_pTiles.get(), cells);
    WriteArray(out, "squares", doc.m_pSquares.get(), cells);
    WriteArray(out, "oil", doc.m_pOil.get(), cells);
    std::fputs(",\n \"oil_levels\": [", out);
    bool first = true;
    for (int y = 0; cells && y < doc.m_nHeight; y += 2)
        for (int x = 0; x < doc.m_nWidth; x += 2) {
            std::fprintf(out, first ? "%u" : ", %u", unsigned(doc.OilAmount(x, y) / kOilPerLevel));
            first = false;
        }
    std::fputc(']', out);
    if (editState)
        std::fprintf(out, ",\n \"modified\": %s, \"can_undo\": %s",
                     doc.IsModified() ? "true" : "false", doc.m_bCanUndo ? "true" : "false");
    std::fputs("}\n", out);
}
