#pragma once
// The thin layer over the C streams that every archive access goes through.
#include <cstddef>
#include <cstdio>

// Null on failure, reporting nothing. When the exact path does not exist, the path is resolved
// case-insensitively, one component at a time.
FILE* FileOpen(const char* name, const char* mode);
void FileClose(FILE* stream);
// While the position query fails, reports a disk error and asks again.
long FileTell(FILE* stream);
// A failed seek is the fatal error "file seek error (%d)\n" with the error number.
void FileSeek(FILE* stream, long offset, int origin);
// The number of whole items read.
size_t FileRead(void* block, size_t size, size_t count, FILE* stream);
// The next byte 0..255, or -1 at the end.
int FileGetc(FILE* stream);

// Shows "A disk error has occurred." through the installed reporter. The default reporter writes
// it to standard error and ends through FatalError, since a batch run has no user to wait for.
void ReportDiskError(void);
typedef void (*DiskErrorReporter)(void);
void SetDiskErrorReporter(DiskErrorReporter reporter);
