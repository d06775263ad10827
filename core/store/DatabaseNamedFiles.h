#pragma once
// The files beside a user's database that the database itself names: the
// attachment file of each of its records ("Files\<hex id>.zfa", the name is
// the record's id) and the picture of each custom icon its records, types and
// categories carry ("Icons\<decimal id>.png"; ids below 64 are built-in icons
// and never files), and the attachment files the cuts waiting beside it keep
// (CutStore.h). Item ids and icons lie outside the encrypted part of the
// file, so they are read without the password and nothing secret is opened.
// An erase or an archive of a folder the user shares with files of her own
// takes only these: a file of the same form the database does not name is
// the user's.
#include <cstdint>
#include <unordered_set>

#include "framework/CString.h"

// Icons below this id are the program's built-in pictures.
constexpr int kFirstCustomIconId = 64;

class CDatabaseNamedFiles {
public:
    // Reads the database file at the path (and the notes of its cuts). False
    // when it is not there or cannot be read whole: it then names nothing.
    bool Read(const CString& databasePath);
    // Adds what another database file names (a copy kept beside it).
    bool Add(const CString& databasePath);

    // Whether the name (letter case aside) is one the database gives a file
    // in its "Files" or "Icons" folder.
    bool NamesAttachment(const std::string& fileName) const;
    bool NamesIcon(const std::string& fileName) const;

    size_t AttachmentCount() const { return m_attachmentIds.size(); }

private:
    std::unordered_set<uint32_t> m_attachmentIds;
    std::unordered_set<uint32_t> m_iconIds;
};
