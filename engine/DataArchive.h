#pragma once
// The game's data archives: every entry addressed by one program-wide 16-bit file number,
// stored plain or packed; one entry is current at a time.
#include <cstdint>
#include <cstdio>

struct UnpackMethod {
    uint8_t method;
    void (*init)(void);
    void (*begin)(uint32_t unpackedSize);
    void (*read)(void* block, uint32_t n);
    void (*skip)(uint32_t n);
    void (*shutdown)(int32_t arg);
};

// 0xFFFFFFFF until set, so that no archive is accepted before then.
void SetExpectedSignature(uint32_t signature);
uint32_t ExpectedSignature(void);

// Reads the header and offset table of an archive and adds it to the archive list.
void OpenDataArchive(FILE* stream);
// Closes every archive and empties the list (an exit callback; the argument is ignored).
void CloseDataArchives(int32_t arg);
// Copies the record into the slot of its method number, calls init, adds shutdown as an exit
// callback.
void RegisterUnpackMethod(const UnpackMethod* method);
// Whether archive files opened from now on are read through a mapping (the default) or through
// their streams alone, as tests compare.
void SetDataArchiveMapping(bool allowed);
// Changes whenever an archive is opened or the archives are closed: what was read from them
// before may be kept for as long as it stays the same.
uint32_t DataArchiveGeneration(void);

void SeekDataEntry(uint16_t fileNumber);
// Whether SeekDataEntry would find the entry, asked without the fatal error when it would not.
bool HasDataEntry(uint16_t fileNumber);
// Makes the entry current and returns its unpacked size.
uint32_t DataEntrySize(uint16_t fileNumber);
// Reads n unpacked bytes of the current entry (0 = all that remain) into block, or into a new
// guarded block when block is null. Reading past the entry's size is "data file error".
void* ReadDataEntry(void* block, uint32_t n);
// Passes over n unpacked bytes of the current entry; past the entry's size is "data file error".
void SkipDataEntry(uint32_t n);
// The whole entry: DataEntrySize, then ReadDataEntry(block, 0).
void* LoadDataEntry(uint16_t fileNumber, void* block);

// Shared with the unpack methods: the stream of the current entry and the bytes it has left
// (already reduced by the read or skip that a method is serving).
FILE* CurrentDataStream(void);
uint32_t RemainingEntrySize(void);
// When the current entry's archive is mapped: all its bytes from the read position to the end of
// the file, which the position then passes, as a read of the stream to its end would. False when
// the entry is read through the stream.
bool TakeMappedData(const uint8_t** bytes, size_t* count);
