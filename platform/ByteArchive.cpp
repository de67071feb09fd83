/*
 * Moves bytes one way between the caller and either a FILE* or memory, the constructor fixing both
 * direction and backing. The number writers and readers go through Write and Read, so the choice
 * of backing is made there and in Skip alone. A call against the archive's direction moves
 * nothing. Failed writes are remembered for the caller to ask about, while a number cut short on
 * loading throws.
 */
#include "platform/ByteArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

CByteArchive::CByteArchive(FILE* stream, Mode mode) : m_mode(mode), m_pStream(stream) {}

CByteArchive::CByteArchive(std::vector<uint8_t>& out) : m_mode(store), m_pOut(&out) {}

CByteArchive::CByteArchive(std::span<const uint8_t> in) : m_mode(load), m_in(in) {}

void CByteArchive::Write(const void* data, size_t n) {
    if (m_mode != store || m_nWriteErrno != 0 || n == 0)
        return;
    if (m_pOut) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_pOut->insert(m_pOut->end(), p, p + n);
        return;
    }
    // Cleared first so that an old errno is not taken for this failure; EIO stands in when fwrite
    // sets none, since 0 would mean no error.
    errno = 0;
    if (std::fwrite(data, 1, n, m_pStream) != n)
        m_nWriteErrno = errno != 0 ? errno : EIO;
}

void CByteArchive::WriteUInt16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Write(b, 2);
}

void CByteArchive::WriteUInt32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    Write(b, 4);
}

size_t CByteArchive::Read(void* data, size_t n) {
    if (m_mode != load || n == 0)
        return 0;
    if (!m_pStream) {
        // m_nInPos never passes the end, so the subtraction cannot wrap.
        const size_t got = std::min(n, m_in.size() - m_nInPos);
        if (got != 0)
            std::memcpy(data, m_in.data() + m_nInPos, got);
        m_nInPos += got;
        return got;
    }
    return std::fread(data, 1, n, m_pStream);
}

uint32_t CByteArchive::ReadUInt32() {
    uint8_t b[4];
    // The bytes of a value cut short are consumed before the throw.
    if (Read(b, 4) != 4)
        throw CArchiveException(CArchiveException::endOfFile);
    // Widened before shifting, as a byte promoted to int could reach the sign bit at 24.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

uint16_t CByteArchive::ReadUInt16() {
    uint8_t b[2];
    if (Read(b, 2) != 2)
        throw CArchiveException(CArchiveException::endOfFile);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

size_t CByteArchive::Skip(size_t n) {
    if (m_mode != load)
        return 0;
    if (!m_pStream) {
        const size_t got = std::min(n, m_in.size() - m_nInPos);
        m_nInPos += got;
        return got;
    }
    // Read rather than seek, so that skipping past the end is seen.
    uint8_t buffer[4096];
    size_t skipped = 0;
    while (skipped < n) {
        const size_t want = std::min(n - skipped, sizeof buffer);
        const size_t got = std::fread(buffer, 1, want, m_pStream);
        skipped += got;
        if (got != want)
            break;
    }
    return skipped;
}
