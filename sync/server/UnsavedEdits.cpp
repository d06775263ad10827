#include "sync/server/UnsavedEdits.h"

#include <cstdint>
#include <vector>

#include "core/items/BaseItem.h"
#include "core/store/DatabaseObj.h"

namespace {

// What a save writes of the item, without the random tail and the cipher.
std::vector<uint8_t> Written(const CBaseItem& item)
{
    std::vector<uint8_t> body(item.PackedSize() + 64);
    const uint8_t* end = item.WriteBody(body.data());
    body.resize(static_cast<size_t>(end - body.data()));
    // The first two bytes are the checksum a save computes afresh: an item
    // made in memory carries another one until it is read back.
    if (body.size() >= 2) body[0] = body[1] = 0;
    const int32_t values[] = {item.GetId(),      item.GetModifiedTime(), item.IsDeleted(),
                              item.IsModified(), item.GetReservedWord(), item.GetReservedLong()};
    const auto* bytes = reinterpret_cast<const uint8_t*>(values);
    body.insert(body.end(), bytes, bytes + sizeof values);
    return body;
}

bool SameItems(const CObList& mine, const CObList& theirs)
{
    if (mine.GetCount() != theirs.GetCount()) return false;
    POSITION a = mine.GetHeadPosition(), b = theirs.GetHeadPosition();
    while (a && b) {
        const auto* left = dynamic_cast<const CBaseItem*>(mine.GetNext(a));
        const auto* right = dynamic_cast<const CBaseItem*>(theirs.GetNext(b));
        if (!left || !right || Written(*left) != Written(*right)) return false;
    }
    return true;
}

}  // namespace

bool HoldsUnsavedEdits(const CDatabaseObj& view, const BlowfishContext* key)
{
    // A file that is not there (or not read) holds none of them.
    CDatabaseObj file;
    if (file.Load(view.GetFilePath(), key) != 0) return true;
    return !SameItems(view.GetTypes(), file.GetTypes()) || !SameItems(view.GetCategories(), file.GetCategories()) ||
           !SameItems(view.GetRecords(), file.GetRecords());
}
