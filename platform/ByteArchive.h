#pragma once
// A one-direction byte stream for Serialize: loading or storing, on a FILE* or on memory.
// Numbers are little-endian whatever the host.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

// Thrown by the reads that need a whole value (and by readers that refuse what they read).
class CArchiveException {
public:
    enum Cause { endOfFile = 1, badFormat = 2 };
    explicit CArchiveException(Cause cause) : m_cause(cause) {}
    Cause m_cause;
};

class CByteArchive {
public:
    enum Mode { load, store };

    // On an open stream, which the archive neither closes nor flushes.
    CByteArchive(FILE* stream, Mode mode);
    // Storing appends to out.
    explicit CByteArchive(std::vector<uint8_t>& out);
    // Loading from bytes that outlive the archive.
    explicit CByteArchive(std::span<const uint8_t> in);

    CByteArchive(const CByteArchive&) = delete;
    CByteArchive& operator=(const CByteArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // Storing. After a failed write the archive stays failed and writes nothing more.
    void Write(const void* data, size_t n);
    void WriteUInt8(uint8_t v) { Write(&v, 1); }
    void WriteUInt16(uint16_t v);
    void WriteUInt32(uint32_t v);
    void WriteTag(const char tag[4]) { Write(tag, 4); }
    bool HasWriteError() const { return m_nWriteErrno != 0; }
    // The errno of the first failed write (ENOSPC for a full disk), 0 when none failed.
    int WriteErrno() const { return m_nWriteErrno; }

    // Loading. Read returns how many bytes it got: fewer only at the end, never an error.
    size_t Read(void* data, size_t n);
    // Throw CArchiveException(endOfFile) when fewer bytes than the value's size remain.
    uint32_t ReadUInt32();
    uint16_t ReadUInt16();
    // Skips up to n bytes; returns how many were skipped.
    size_t Skip(size_t n);

private:
    Mode m_mode;
    FILE* m_pStream = nullptr;
    std::vector<uint8_t>* m_pOut = nullptr;
    std::span<const uint8_t> m_in;
    size_t m_nInPos = 0;
    int m_nWriteErrno = 0;
};
