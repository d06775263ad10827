#include "core/store/GrowingFile.h"

#include <vector>

#include "core/os/FileSystemOs.h"
#include "framework/CException.h"

namespace zvfile {

namespace {

int OsErrorOf(const CFileException& e) { return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1; }

}  // namespace

int WriteBeforeTail(CFile& file, uint64_t knownSize, const std::string& tail, const std::string& bytes)
{
    if (knownSize < tail.size()) return -1;
    const uint64_t tailAt = knownSize - tail.size();
    try {
        if (file.GetLength() != knownSize) return -1;
        std::vector<char> found(tail.size());
        file.Seek((LONGLONG)tailAt, CFile::begin);
        if (!tail.empty() && (file.Read(found.data(), (UINT)found.size()) != found.size() ||
                              tail.compare(0, tail.size(), found.data(), found.size()) != 0))
            return -1;
    } catch (const CFileException&) {
        return -1;
    }
    if (bytes.empty()) return 0;
    // The new end of the file is the bytes, then the tail again. What lands
    // past the old end goes first; the part over the old tail last.
    const size_t over = tail.size();
    try {
        file.Seek((LONGLONG)knownSize, CFile::begin);
        if (bytes.size() >= over) {
            file.Write(bytes.data() + over, (UINT)(bytes.size() - over));
            file.Write(tail.data(), (UINT)tail.size());
            file.Seek((LONGLONG)tailAt, CFile::begin);
            file.Write(bytes.data(), (UINT)over);
        } else {
            const std::string end = bytes + tail;
            file.Write(end.data() + over, (UINT)(end.size() - over));
            file.Seek((LONGLONG)tailAt, CFile::begin);
            file.Write(end.data(), (UINT)over);
        }
        file.Flush();
    } catch (const CFileException& e) {
        // Shrinking needs no room on the disk; the tail goes back only if
        // the write over it was begun.
        try {
            file.SetLength(knownSize);
            file.Seek((LONGLONG)tailAt, CFile::begin);
            std::vector<char> now(tail.size());
            if (file.Read(now.data(), (UINT)now.size()) != now.size() ||
                tail.compare(0, tail.size(), now.data(), now.size()) != 0) {
                file.Seek((LONGLONG)tailAt, CFile::begin);
                file.Write(tail.data(), (UINT)tail.size());
            }
        } catch (const CFileException&) {}
        return OsErrorOf(e);
    }
    return 0;
}

int WriteBeforeTail(const CString& path, uint64_t knownSize, const std::string& tail, const std::string& bytes)
{
    CFile file;
    CFileException error;
    if (!file.Open(zvos::NativePath(path.Std()).c_str(),
                   CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return -1;
    const int result = WriteBeforeTail(file, knownSize, tail, bytes);
    try {
        file.Close();
    } catch (const CFileException& e) {
        return result != 0 ? result : OsErrorOf(e);
    }
    return result;
}

}  // namespace zvfile
