#pragma once
// A file that grows at its end while a fixed tail closes it (an XML file's
// root end tag): new bytes go where the tail starts and the tail after them,
// so that one more piece costs its own bytes, not a copy of the whole file.
// The file's first bytes are never touched: the new bytes past the old end
// are written first, and only then, in one short write within the file, the
// start of the new bytes over the old tail. A write cut short at any point
// leaves the old file with the old tail in place, followed at most by bytes
// that a reader who stops at the tail does not see; on an error the file is
// cut back to its old length.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/CFile.h"

namespace zvfile {

// The file (open for reading and writing) when it is knownSize bytes long
// and ends with tail: bytes are written in place of the tail, the tail after
// them, and the file flushed. 0; -1 when the file is not that length or does
// not end so (nothing written); else the system's error code of a failed
// write, the file cut back to knownSize as far as it could be.
int WriteBeforeTail(CFile& file, uint64_t knownSize, const std::string& tail, const std::string& bytes);

// The same on the file at path (opened for this write only).
int WriteBeforeTail(const CString& path, uint64_t knownSize, const std::string& tail, const std::string& bytes);

// Where bytes come from, a piece at a time, so that many need not be held
// at once: each call gives the next piece (kept until the next call), null
// once there are none left.
using ByteSource = std::function<const std::string*()>;
// The value for bytes that would make the file longer than maxSize: none of
// them is kept.
const int kErrorPastMaxSize = -2;

// WriteBeforeTail with the bytes from next, the file growing as they come.
int WriteBeforeTail(CFile& file, uint64_t knownSize, const std::string& tail, const ByteSource& next, uint64_t maxSize);
int WriteBeforeTail(const CString& path, uint64_t knownSize, const std::string& tail, const ByteSource& next,
                    uint64_t maxSize);

}  // namespace zvfile
