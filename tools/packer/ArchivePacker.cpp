// The archive writer: header, offset table, then each present entry's word and body.
#include <cstdio>
#include <stdexcept>

#include "tools/packer/ArchivePacker.h"

namespace packer {

namespace {

constexpr uint32_t kAbsent = 0xFFFFFFFFu;
constexpr uint32_t kSizeMask = 0x1FFFFFFFu;

void Put16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

} // namespace

ArchiveBuilder::ArchiveBuilder(uint16_t firstFileNumber, uint32_t signature)
    : m_first(firstFileNumber), m_signature(signature) {}

void ArchiveBuilder::Add(uint16_t fileNumber, const Bytes& data, Method method) {
    if (data.size() > kSizeMask)
        throw std::length_error("entry too large for its entry word");
    uint32_t word = uint32_t(data.size()) | (uint32_t(method) << 29);
    AddRaw(fileNumber, word, method == Method::Lzss ? LzssEncode(data) : data);
}

void ArchiveBuilder::AddRaw(uint16_t fileNumber, uint32_t entryWord, const Bytes& body) {
    if (fileNumber < m_first)
        throw std::out_of_range("file number below the archive's first file number");
    size_t index = fileNumber - m_first;
    if (index >= m_entries.size())
        m_entries.resize(index + 1);
    m_entries[index] = Entry{true, entryWord, body};
}

void ArchiveBuilder::SetEntryCount(uint16_t count) {
    if (count > m_entries.size())
        m_entries.resize(count);
}

Bytes ArchiveBuilder::Build() const {
    if (m_entries.size() > 0xFFFF)
        throw std::length_error("too many entries");
    Bytes out;
    Put32(out, m_signature);
    Put16(out, uint16_t(m_entries.size()));
    Put16(out, m_first);

    size_t offset = 8 + 4 * m_entries.size();
    for (const Entry& e : m_entries) {
        if (!e.present) {
            Put32(out, kAbsent);
            continue;
        }
        if (offset >= kAbsent)
            throw std::length_error("archive larger than its offsets can address");
        Put32(out, uint32_t(offset));
        offset += 4 + e.body.size();
    }
    for (const Entry& e : m_entries) {
        if (!e.present)
            continue;
        Put32(out, e.word);
        out.insert(out.end(), e.body.begin(), e.body.end());
    }
    return out;
}

bool ArchiveBuilder::WriteFile(const std::string& path) const {
    Bytes bytes = Build();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

} // namespace packer
