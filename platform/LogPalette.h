#pragma once
// A 256-entry logical palette object: red, green, blue and a flag byte per entry.
#include <cstdint>

struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

// The entry may be animated and shares its slot with no other palette.
constexpr uint8_t PC_RESERVED = 0x01;
// The entry takes a slot of its own and is not merged with an equal colour.
constexpr uint8_t PC_NOCOLLAPSE = 0x04;

class CLogPalette {
public:
    static constexpr unsigned kEntries = 256;

    // False when already created.
    bool Create(uint16_t version, const PaletteEntry entries[kEntries]);
    bool IsCreated() const { return m_bCreated != 0; }
    uint16_t Version() const { return m_nVersion; }

    // Entries outside 0..255 are not touched; the count actually handled is returned.
    unsigned GetEntries(unsigned start, unsigned count, PaletteEntry* out) const;
    unsigned AnimateEntries(unsigned start, unsigned count, const PaletteEntry* in);

private:
    int32_t m_bCreated = 0;
    uint16_t m_nVersion = 0;
    PaletteEntry m_entries[kEntries] = {};
};
