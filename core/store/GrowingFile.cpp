/*
 * Adds bytes to the end of a file that closes with a fixed tail: the bytes go where the tail was
 * and the tail goes after them, either as one string or piece by piece from a ByteSource under a
 * size limit. The core overload first checks the file's length and tail. It then gathers the first
 * tail-length bytes of the new data and writes everything past the old end. Only last does it
 * write those first bytes over the old tail. On a failed write, takeBack cuts the file back to its
 * old length and restores the tail. The path overloads open the file through WriteAtPath and run
 * the same write.
 */
#include "core/store/GrowingFile.h"

#include <algorithm>
#include <vector>

#include "core/os/FileSystemOs.h"
#include "framework/CException.h"

namespace zvfile {

namespace {

// An OS error of 0 or less is reported as -1.
int OsErrorOf(const CFileException& e) { return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1; }

}  // namespace

int WriteBeforeTail(CFile& file, uint64_t knownSize, const std::string& tail, const std::string& bytes)
{
    // The single string becomes a source that gives it once and then null, with no size limit, so
    // kErrorPastMaxSize never comes from this overload.
    bool given = false;
    return WriteBeforeTail(
        file, knownSize, tail,
        [&]() -> const std::string* {
            if (given) return nullptr;
            given = true;
            return &bytes;
        },
        UINT64_MAX);
}

int WriteBeforeTail(CFile& file, uint64_t knownSize, const std::string& tail, const ByteSource& next, uint64_t maxSize)
{
    if (knownSize < tail.size()) return -1;
    const uint64_t tailAt = knownSize - tail.size();
    try {
        // Checked inside try because CFile reports failures by throwing; any mismatch or failure
        // here returns -1 before anything is written.
        if (file.GetLength() != knownSize) return -1;
        std::vector<char> found(tail.size());
        file.Seek((LONGLONG)tailAt, CFile::begin);
        if (!tail.empty() && (file.Read(found.data(), (UINT)found.size()) != found.size() ||
                              tail.compare(0, tail.size(), found.data(), found.size()) != 0))
            return -1;
    } catch (const CFileException&) {
        return -1;
    }
    // The new end of the file is the bytes, then the tail again. What lands
    // past the old end goes first, as the pieces come; the part over the old
    // tail (the first bytes, as many as the tail's) last.
    const size_t over = tail.size();
    std::string first;
    const std::string* piece = nullptr;
    size_t pieceUsed = 0;  // of the piece, the bytes in first
    do {
        piece = next();
        pieceUsed = 0;
        if (piece) {
            pieceUsed = std::min(piece->size(), over - first.size());
            first.append(*piece, 0, pieceUsed);
        }
    } while (piece && (first.size() < over || piece->empty()));
    const size_t rest = piece ? piece->size() - pieceUsed : 0;
    // No bytes at all, as from an empty string or a source that is null at once: nothing is
    // written and 0 is returned.
    if (first.empty() && rest == 0) return 0;
    uint64_t size = knownSize + first.size() + rest;
    if (size > maxSize) return kErrorPastMaxSize;
    // Shrinking needs no room on the disk; the tail goes back only if the
    // write over it was begun.
    auto takeBack = [&] {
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
    };
    try {
        file.Seek((LONGLONG)knownSize, CFile::begin);
        if (first.size() >= over) {
            if (piece) file.Write(piece->data() + pieceUsed, (UINT)(piece->size() - pieceUsed));
            while (piece && (piece = next()) != nullptr) {
                size += piece->size();
                if (size > maxSize) {
                    takeBack();
                    return kErrorPastMaxSize;
                }
                file.Write(piece->data(), (UINT)piece->size());
            }
            file.Write(tail.data(), (UINT)tail.size());
            file.Seek((LONGLONG)tailAt, CFile::begin);
            file.Write(first.data(), (UINT)over);
        } else {
            // Fewer new bytes than the tail, e.g. tail "</r>" and bytes "ab": end is "ab</r>",
            // "r>" goes past the old end, then "ab</" goes over the old tail.
            const std::string end = first + tail;
            file.Write(end.data() + over, (UINT)(end.size() - over));
            file.Seek((LONGLONG)tailAt, CFile::begin);
            file.Write(end.data(), (UINT)over);
        }
        file.Flush();
    } catch (const CFileException& e) {
        takeBack();
        return OsErrorOf(e);
    }
    return 0;
}

namespace {

// The write on the file at path, opened for it alone.
int WriteAtPath(const CString& path, const std::function<int(CFile&)>& write)
{
    CFile file;
    CFileException error;
    if (!file.Open(zvos::NativePath(path.Std()).c_str(),
                   CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return -1;
    const int result = write(file);
    try {
        file.Close();
    } catch (const CFileException& e) {
        // A failed close sets the result only when the write itself returned 0.
        return result != 0 ? result : OsErrorOf(e);
    }
    return result;
}

}  // namespace

int WriteBeforeTail(const CString& path, uint64_t knownSize, const std::string& tail, const std::string& bytes)
{
    return WriteAtPath(path, [&](CFile& file) { return WriteBeforeTail(file, knownSize, tail, bytes); });
}

int WriteBeforeTail(const CString& path, uint64_t knownSize, const std::string& tail, const ByteSource& next,
                    uint64_t maxSize)
{
    return WriteAtPath(path, [&](CFile& file) { return WriteBeforeTail(file, knownSize, tail, next, maxSize); });
}

}  // namespace zvfile
