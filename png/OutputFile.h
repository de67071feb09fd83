#pragma once
// Where a tool writes a file: standard output for "-", otherwise a file replaced whole or not at
// all, as the editor saves maps.
#include <cstdio>
#include <string>

#include "platform/SafeFile.h"

class COutputFile {
public:
    // False with Reason() when the target is refused or cannot be made.
    bool Open(const std::string& path);
    FILE* Stream() const;
    // Every write checked, then flushed, synced and renamed into place (standard output is
    // flushed and checked only). writeError: the first error the caller saw, 0 for none.
    bool Commit(int writeError = 0);

    int Error() const { return m_nError; }
    const std::string& Reason() const { return m_strReason; }

private:
    bool m_bStandardOutput = false;
    CSafeFileWriter m_file;
    int m_nError = 0;
    std::string m_strReason;
};
