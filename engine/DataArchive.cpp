// The archive list, the unpack method table and the one current entry.
#include "engine/DataArchive.h"

#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/FileLayer.h"
#include "engine/Heap.h"

namespace {

constexpr uint32_t kAbsentEntry = 0xFFFFFFFFu;
constexpr uint32_t kSizeMask = 0x1FFFFFFFu;
constexpr unsigned kMethodSlots = 4;

struct ArchiveRecord {
    ArchiveRecord* next;
    FILE* stream;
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

void StoredRead(void* block, uint32_t n) {
    if (n != 0 && FileRead(block, n, 1, CurrentDataStream()) != 1)
        FatalError("data file error");
}

void StoredSkip(uint32_t n) {
    FileSeek(CurrentDataStream(), long(n), SEEK_CUR);
}

const UnpackMethod kStoredMethod = {0, nullptr, nullptr, StoredRead, StoredSkip, nullptr};

uint32_t s_expectedSignature = 0xFFFFFFFFu;
ArchiveRecord* s_archives = nullptr;
UnpackMethod s_methods[kMethodSlots] = {kStoredMethod, {}, {}, {}};

FILE* s_currentStream = nullptr;
uint8_t s_currentMethod = 0;
uint32_t s_remaining = 0;
uint32_t s_generation = 0;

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
        FileClose(record->stream);
        GuardedFree(record);
        record = next;
    }
    s_archives = nullptr;
    s_currentStream = nullptr;
    s_remaining = 0;
    ++s_generation;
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
    FileSeek(s_currentStream, long(offset), SEEK_SET);
}

uint32_t DataEntrySize(uint16_t fileNumber) {
    s_remaining = 0;
    SeekDataEntry(fileNumber);
    uint8_t word[4];
    if (FileRead(word, sizeof word, 1, s_currentStream) != 1)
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
uint32_t RemainingEntrySize(void) {
    return s_remaining;
}
