// The archive list, the unpack method table and the one current entry.
#include "engine/DataArchive.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/FileLayer.h"
#include "engine/Heap.h"

namespace {

constexpr uint32_t kAbsentEntry = 0xFFFFFFFFu;
constexpr uint32_t kSizeMask = 0x1FFFFFFFu;
constexpr unsigned kMethodSlots = 4;

// An archive in a regular file is read through a mapping of the whole file, made when its first
// entry is read: no read calls, no copies into buffers. Its size is checked before each entry, and
// one that has changed reads that entry through the stream, so a file cut short under a running
// program ends in "data file error" as before rather than in a fault.
enum class Mapping : uint8_t { NotTried, Mapped, Unmappable };

struct ArchiveRecord {
    ArchiveRecord* next;
    FILE* stream;
    const uint8_t* bytes; // the whole file when mapped
    size_t byteCount;
    Mapping mapping;
    uint16_t count;
    uint16_t first;
    uint32_t* offsets; // count entries, in the same guarded block just behind the record
};

uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The current entry's bytes when its archive is mapped: from s_mappedAt to the end of the file.
const uint8_t* s_mapped = nullptr;
size_t s_mappedSize = 0;
size_t s_mappedAt = 0;

// Whole bytes of the current entry, as one fread of n bytes: false when fewer remain (those few
// are still copied, as the stream would).
bool ReadCurrent(void* block, size_t n) {
    if (!s_mapped)
        return FileRead(block, n, 1, CurrentDataStream()) == 1;
    const size_t left = s_mappedAt < s_mappedSize ? s_mappedSize - s_mappedAt : 0;
    const size_t k = n < left ? n : left;
    std::memcpy(block, s_mapped + s_mappedAt, k);
    s_mappedAt += k;
    return k == n;
}

void StoredRead(void* block, uint32_t n) {
    if (n != 0 && !ReadCurrent(block, n))
        FatalError("data file error");
}

void StoredSkip(uint32_t n) {
    if (s_mapped)
        s_mappedAt += n;
    else
        FileSeek(CurrentDataStream(), long(n), SEEK_CUR);
}

// Whether the record's mapping still covers the file as it is; maps it on first use.
bool MappingHolds(ArchiveRecord* record) {
    if (record->mapping == Mapping::Unmappable)
        return false;
    const int fd = fileno(record->stream);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        if (record->mapping == Mapping::NotTried)
            record->mapping = Mapping::Unmappable;
        return false;
    }
    if (record->mapping == Mapping::Mapped)
        return size_t(st.st_size) == record->byteCount;
    void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m == MAP_FAILED) {
        record->mapping = Mapping::Unmappable;
        return false;
    }
    record->bytes = static_cast<const uint8_t*>(m);
    record->byteCount = size_t(st.st_size);
    record->mapping = Mapping::Mapped;
    return true;
}

const UnpackMethod kStoredMethod = {0, nullptr, nullptr, StoredRead, StoredSkip, nullptr};

uint32_t s_expectedSignature = 0xFFFFFFFFu;
ArchiveRecord* s_archives = nullptr;
UnpackMethod s_methods[kMethodSlots] = {kStoredMethod, {}, {}, {}};

FILE* s_currentStream = nullptr;
uint8_t s_currentMethod = 0;
uint32_t s_remaining = 0;
uint32_t s_generation = 0;
bool s_mappingAllowed = true;

} // namespace

void SetExpectedSignature(uint32_t signature) {
    s_expectedSignature = signature;
}
uint32_t ExpectedSignature(void) {
    return s_expectedSignature;
}

void OpenDataArchive(FILE* stream) {
    AddExitCallback(CloseDataArchives);
    ++s_generation;

    uint8_t header[8];
    if (FileRead(header, sizeof header, 1, stream) != 1)
        FatalError("data file error");
    uint32_t signature = Read32(header);
    if (signature != s_expectedSignature)
        FatalError("data file signature %u does not match the expected signature %u", signature,
                   s_expectedSignature);

    uint16_t count = Read16(header + 4);
    auto* record =
        static_cast<ArchiveRecord*>(GuardedAlloc(uint32_t(sizeof(ArchiveRecord) + 4u * count)));
    record->stream = stream;
    record->bytes = nullptr;
    record->byteCount = 0;
    record->mapping = s_mappingAllowed ? Mapping::NotTried : Mapping::Unmappable;
    record->count = count;
    record->first = Read16(header + 6);
    record->offsets = reinterpret_cast<uint32_t*>(record + 1);
    if (count != 0 && FileRead(record->offsets, 4u * count, 1, stream) != 1) {
        GuardedFree(record);
        FatalError("data file error");
    }
    // Stored little-endian; turn them into numbers once.
    for (uint16_t i = 0; i < count; ++i)
        record->offsets[i] = Read32(reinterpret_cast<const uint8_t*>(&record->offsets[i]));

    // Highest first file number first; equal ones keep their opening order.
    ArchiveRecord** link = &s_archives;
    while (*link && (*link)->first >= record->first)
        link = &(*link)->next;
    record->next = *link;
    *link = record;
}

void CloseDataArchives(int32_t) {
    ArchiveRecord* record = s_archives;
    while (record) {
        ArchiveRecord* next = record->next;
        if (record->mapping == Mapping::Mapped)
            munmap(const_cast<uint8_t*>(record->bytes), record->byteCount);
        FileClose(record->stream);
        GuardedFree(record);
        record = next;
    }
    s_archives = nullptr;
    s_currentStream = nullptr;
    s_mapped = nullptr;
    s_remaining = 0;
    ++s_generation;
}

void SetDataArchiveMapping(bool allowed) {
    s_mappingAllowed = allowed;
}

uint32_t DataArchiveGeneration(void) {
    return s_generation;
}

void RegisterUnpackMethod(const UnpackMethod* method) {
    if (method->method >= kMethodSlots)
        FatalError("unpack method %u has no slot", unsigned(method->method));
    s_methods[method->method] = *method;
    if (method->init)
        method->init();
    if (method->shutdown)
        AddExitCallback(method->shutdown);
}

bool HasDataEntry(uint16_t fileNumber) {
    ArchiveRecord* record = s_archives;
    while (record && record->first > fileNumber)
        record = record->next;
    return record && fileNumber < uint32_t(record->first) + record->count &&
           record->offsets[fileNumber - record->first] != kAbsentEntry;
}

void SeekDataEntry(uint16_t fileNumber) {
    ArchiveRecord* record = s_archives;
    while (record && record->first > fileNumber)
        record = record->next;
    // Only the first archive that starts at or below the number is asked.
    if (!record || fileNumber >= uint32_t(record->first) + record->count)
        FatalError("File number %u not found\n", unsigned(fileNumber));
    uint32_t offset = record->offsets[fileNumber - record->first];
    if (offset == kAbsentEntry)
        FatalError("demo failure %d", int(fileNumber));
    s_currentStream = record->stream;
    if (MappingHolds(record)) {
        s_mapped = record->bytes;
        s_mappedSize = record->byteCount;
        s_mappedAt = offset;
        return;
    }
    s_mapped = nullptr;
    FileSeek(s_currentStream, long(offset), SEEK_SET);
}

uint32_t DataEntrySize(uint16_t fileNumber) {
    s_remaining = 0;
    SeekDataEntry(fileNumber);
    uint8_t word[4];
    if (!ReadCurrent(word, sizeof word))
        FatalError("data file error");
    uint32_t value = Read32(word);
    uint8_t method = uint8_t(value >> 29);
    if (method >= kMethodSlots || !s_methods[method].read)
        FatalError("unpack method %u of file number %u is not available", unsigned(method),
                   unsigned(fileNumber));
    s_currentMethod = method;
    uint32_t size = value & kSizeMask;
    if (s_methods[method].begin)
        s_methods[method].begin(size);
    s_remaining = size;
    return size;
}

void* ReadDataEntry(void* block, uint32_t n) {
    if (n == 0)
        n = s_remaining;
    if (n > s_remaining)
        FatalError("data file error");
    if (!block)
        block = GuardedAlloc(n);
    s_remaining -= n;
    s_methods[s_currentMethod].read(block, n);
    return block;
}

void SkipDataEntry(uint32_t n) {
    if (n > s_remaining)
        FatalError("data file error");
    s_remaining -= n;
    s_methods[s_currentMethod].skip(n);
}

void* LoadDataEntry(uint16_t fileNumber, void* block) {
    DataEntrySize(fileNumber);
    return ReadDataEntry(block, 0);
}

FILE* CurrentDataStream(void) {
    return s_currentStream;
}

bool TakeMappedData(const uint8_t** bytes, size_t* count) {
    if (!s_mapped)
        return false;
    const size_t at = s_mappedAt < s_mappedSize ? s_mappedAt : s_mappedSize;
    *bytes = s_mapped + at;
    *count = s_mappedSize - at;
    s_mappedAt = s_mappedSize;
    return true;
}
uint32_t RemainingEntrySize(void) {
    return s_remaining;
}
