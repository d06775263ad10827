#pragma once
// What a merge did to the records of one side: the records it took in (new
// to that side), those whose version it replaced by the other side's, and
// those it deleted. Worked out from the side's live records before and
// after the merge, whatever the merge's own rules, so that every record a
// sync replaced or deleted can be told. Records pair by uid (the file sync)
// or by item id (the handheld's sync); their content is compared by a hash
// of what the user sees of them, so no record text is kept besides the
// description (the first field) of the versions that were lost.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/CString.h"

class CObjectList;

struct CRecordChanges {
    int taken = 0;
    // The first field of each version replaced, and of each record deleted.
    std::vector<CString> replaced;
    std::vector<CString> deleted;

    bool IsEmpty() const { return taken == 0 && replaced.empty() && deleted.empty(); }
    // "2 taken, 1 replaced, 0 deleted".
    CString Summary() const;
};

class CRecordSnapshot {
public:
    enum class PairBy { kUid, kId };

    // The live records of the list as they are now.
    CRecordSnapshot(const CObjectList& records, PairBy by);
    // What the list's live records show against the snapshot.
    CRecordChanges ChangesTo(const CObjectList& records) const;

private:
    struct Entry {
        uint64_t key;
        uint64_t content;
        CString description;
    };
    uint64_t KeyOf(const void* item) const;

    PairBy m_by;
    // In list order, and where each key's first record is.
    std::vector<Entry> m_records;
    std::unordered_map<uint64_t, size_t> m_byKey;
};
