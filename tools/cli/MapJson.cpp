#include "tools/cli/MapJson.h"

#include "document/KromeditDoc.h"

namespace {

template <typename T>
void AppendArray(std::string& out, const char* key, const T* values, size_t n) {
    out += ",\n \"";
    out += key;
    out += "\": [";
    for (size_t i = 0; i < n; ++i) {
        if (i)
            out += ", ";
        out += std::to_string(unsigned(values[i]));
    }
    out += "]";
}

} // namespace

std::string MapJson(const CKromeditDoc& doc, bool editState) {
    std::string out = "{\"width\": " + std::to_string(doc.m_nWidth) +
                      ", \"height\": " + std::to_string(doc.m_nHeight);
    AppendArray(out, "sides", doc.m_sides, 16);
    out += ",\n \"units\": [";
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& u = *doc.m_units[i];
        out += i ? ",\n  " : "\n  ";
        out += "{\"x\": " + std::to_string(u.m_x) + ", \"y\": " + std::to_string(u.m_y) +
               ", \"type\": " + std::to_string(u.m_nType) +
               ", \"owner\": " + std::to_string(u.m_nPlayer) +
               ", \"layer\": " + std::to_string(u.m_nLayer) +
               ", \"amount\": " + std::to_string(u.m_nAmount) +
               ", \"facing\": " + std::to_string(u.m_nFacing) +
               ", \"selected\": " + (u.IsSelected() ? "true" : "false") + "}";
    }
    out += "]";
    const size_t cells = doc.HasMap() ? doc.CellCount() : 0;
    AppendArray(out, "tiles", doc.m_pTiles.get(), cells);
    AppendArray(out, "squares", doc.m_pSquares.get(), cells);
    AppendArray(out, "oil", doc.m_pOil.get(), cells);
    if (editState) {
        out += std::string(",\n \"modified\": ") + (doc.IsModified() ? "true" : "false");
        out += std::string(", \"can_undo\": ") + (doc.m_bCanUndo ? "true" : "false");
    }
    out += "}\n";
    return out;
}
