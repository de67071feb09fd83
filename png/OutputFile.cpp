#include "png/OutputFile.h"

#include <cerrno>
#include <cstring>

bool COutputFile::Open(const std::string& path) {
    m_bStandardOutput = path == "-";
    if (m_bStandardOutput)
        return true;
    if (m_file.Open(path))
        return true;
    m_nError = m_file.Error();
    m_strReason = m_file.Reason();
    return false;
}

FILE* COutputFile::Stream() const {
    return m_bStandardOutput ? stdout : m_file.Stream();
}

bool COutputFile::Commit(int writeError) {
    if (!m_bStandardOutput) {
        if (m_file.Commit(writeError))
            return true;
        m_nError = m_file.Error();
        m_strReason = m_file.Reason();
        return false;
    }
    int err = writeError;
    if (err == 0 && std::fflush(stdout) != 0)
        err = errno != 0 ? errno : EIO;
    if (err == 0 && std::ferror(stdout))
        err = EIO;
    if (err == 0)
        return true;
    m_nError = err;
    m_strReason = std::strerror(err);
    return false;
}
