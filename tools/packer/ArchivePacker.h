#pragma once
// Writes data archives in the game's format, for the demo data set and for test fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

using Bytes = std::vector<uint8_t>;

// LZSS as unpack method 1 reads it: a ring of 4096 zero bytes, write position 0, absolute 12-bit
// match positions, lengths 3 to 18, flag bit 1 for a literal.
Bytes LzssEncode(const uint8_t* data, size_t size);
inline Bytes LzssEncode(const Bytes& data) {
    return LzssEncode(data.data(), data.size());
}

enum class Method { Stored = 0, Lzss = 1 };

class ArchiveBuilder {
public:
    explicit ArchiveBuilder(uint16_t firstFileNumber, uint32_t signature = 24);

    // File numbers between the first and the highest added that are never added are absent
    // (offset 0xFFFFFFFF).
    void Add(uint16_t fileNumber, const Bytes& data, Method method = Method::Stored);
    // An entry with a hand-made entry word and body, for testing bad archives.
    void AddRaw(uint16_t fileNumber, uint32_t entryWord, const Bytes& body);
    // Extends the entry count so that it holds at least `count` entries.
    void SetEntryCount(uint16_t count);

    Bytes Build() const;
    bool WriteFile(const std::string& path) const;

private:
    struct Entry {
        bool present = false;
        uint32_t word = 0;
        Bytes body;
    };
    uint16_t m_first;
    uint32_t m_signature;
    std::vector<Entry> m_entries;
};

} // namespace packer
