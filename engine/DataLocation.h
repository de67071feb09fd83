#pragma once
// Finding the game's data directory and opening its four archives.
#include <cstddef>
#include <cstdio>

// Sets the current directory and the CD directory (from "path.krm"), both lower-cased.
void FindDataDirectory(void);
// Makes FindDataDirectory look for the data as if started in directory (an absolute path) in
// place of the working directory; null or "" goes back to the working directory.
void SetDataStartDirectory(const char* directory);
// Makes the archives come from folder itself (the folder that holds maindat.krm) in place of a
// "data" folder below a start directory; null or "" goes back to the usual search.
void SetDataFolder(const char* folder);
// Whether a start that finds no data where it looks may take the installed data set (the
// default). A tool told where the data are turns it off: a wrong folder is then an error.
void SetInstalledDataFallback(bool allowed);
const char* CurrentDirectory(void);
const char* CdDirectory(void);

// True if the file below the current directory exists, its size lies within [min, max] and it was
// read whole into buffer.
bool ReadSmallFile(const char* name, void* buffer, size_t minSize, size_t maxSize);
// Ends the string at its first CR, LF, Ctrl-Z, space or tab.
void CutAtWhitespace(char* text);
// "data/NAME" below the current directory, else below the CD directory; fully buffered; or null.
FILE* OpenArchiveFile(const char* name);
// Opens maindat.krm, snddat.krm, rezdat.krm and strdat.krm in that order. When neither
// directory holds the first, all four come from ../share/kromedit/data beside the running
// program's folder if it holds them; the missing-file error names the two directories.
void OpenDataArchives(void);
[[noreturn]] void MissingDataFile(const char* name);
// After FindDataDirectory: whether OpenDataArchives would find the first archive.
bool DataSetFound(void);
// After OpenDataArchives: the path of the first archive as the file system names it, or "".
const char* DataSetArchivePath(void);

// The whole start-up sequence: signature 24, the LZSS method, the data directory, the archives,
// the unit type table and the unit names.
void StartupGameData(void);
