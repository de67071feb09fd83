#include "platform/LogPalette.h"

#include <algorithm>

namespace {

// The part of [start, start + count) that lies inside the palette, as a count.
unsigned ClippedCount(unsigned start, unsigned count) {
    if (start >= CLogPalette::kEntries)
        return 0;
    return std::min(count, CLogPalette::kEntries - start);
}

} // namespace

bool CLogPalette::Create(uint16_t version, const PaletteEntry entries[kEntries]) {
    if (m_bCreated)
        return false;
    std::copy(entries, entries + kEntries, m_entries);
    m_nVersion = version;
    m_bCreated = 1;
    return true;
}

unsigned CLogPalette::GetEntries(unsigned start, unsigned count, PaletteEntry* out) const {
    if (!m_bCreated)
        return 0;
    const unsigned n = ClippedCount(start, count);
    std::copy(m_entries + start, m_entries + start + n, out);
    return n;
}

unsigned CLogPalette::AnimateEntries(unsigned start, unsigned count, const PaletteEntry* in) {
    if (!m_bCreated)
        return 0;
    const unsigned n = ClippedCount(start, count);
    // As with a display's palette animation, only entries reserved for it change, and their
    // flags stay as created.
    for (unsigned i = 0; i < n; ++i) {
        PaletteEntry& e = m_entries[start + i];
        if (e.flags & PC_RESERVED) {
            e.red = in[i].red;
            e.green = in[i].green;
            e.blue = in[i].blue;
        }
    }
    return n;
}
