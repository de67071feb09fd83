#pragma once
// The recent-file list: newest first, each file once, kept in the profile store under
// "Recent File List" as File1, File2, ...; read at start, written when the program ends.
#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    explicit CRecentFileList(int size) : m_nSize(size) {}

    void ReadList();
    void WriteList() const;
    // Puts the file first; an entry naming the same file goes.
    void Add(const QString& path);
    void Remove(int index);
    int GetSize() const { return int(m_files.size()); }
    const QString& operator[](int index) const { return m_files[index]; }
    // "&1 name" for entry 0.
    QString MenuText(int index) const;

private:
    int m_nSize;
    QStringList m_files;
};
