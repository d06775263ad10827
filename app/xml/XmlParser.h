#pragma once
// Reading the program's XML files: bytes in UTF-16 (either byte order, by
// the byte-order mark or the first character) or UTF-8 parsed into nodes.
// Only what these files hold is accepted: no document types or entities.
#include <string>

#include "app/xml/XmlDocument.h"

// Appends the top-level nodes of the bytes to document. False for text that
// is not well-formed XML or not in a known encoding; document may then hold
// part of it. With upToRootEnd, the bytes after the root element's end are
// not read (for a file that grows in place, where a write cut short leaves
// some there); restIgnored tells whether they held more than white space.
bool ParseXmlBytes(const std::string& bytes, const CXmlNodePtr& document, bool upToRootEnd = false,
                   bool* restIgnored = nullptr);

// Reads what can be read of bytes that may be damaged (a file cut short,
// torn at its end or with bytes changed): every element that closed before
// the damage is kept, and so are the open elements of the first keptLevels
// levels (the root, and the sections of a file that has them), closed where
// the damage begins; the element open below them there goes with all it
// holds. damaged tells whether anything was left out: bytes that do not
// decode, markup that does not parse, or, with upToRootEnd, more than white
// space after the root's end. True when the document has its root element.
bool RecoverXmlBytes(const std::string& bytes, const CXmlNodePtr& document, size_t keptLevels, bool upToRootEnd,
                     bool& damaged);
