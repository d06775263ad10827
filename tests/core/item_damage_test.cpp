// Damage at the level of single items and lists: the checksum checked on
// unpacking, and keys that a damaged file repeats.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/items/Category.h"
#include "core/items/ItemPacking.h"
#include "core/items/Record.h"
#include "core/items/UniqueList.h"
#include "tests/core/packing_support.h"

using namespace packtest;

namespace {

// Builds a record with fields 0 and 2 and the given notes; the caller owns the returned object.
CRecord* NoteRecord(const std::string& notes)
{
    CRecord* r = new CRecord;
    r->SetField(0, "Bank");
    r->SetField(2, "pw");
    r->SetNotes(notes.c_str());
    return r;
}

std::string LongNotes()
{
    std::string notes;
    // Numbered lines past 80000 bytes, more than 64 KB, ending in a marker so a check on the last
    // seven characters shows the end survived.
    for (int i = 0; notes.size() < 80000; ++i) notes += "note line " + std::to_string(i) + "\r\n";
    return notes + "THE END";
}

}  // namespace

TEST(PackedChecksum, AChangedByteMarksTheItemAndTheRandomTailIsNotChecked)
{
    auto key = Keyed("checksum");
    struct Case {
        const char* what;
        bool longForm;
        bool keyed;
        long at;  // byte changed, from the end when negative; 0: none
        bool bad;
    } cases[] = {
        {"intact", false, false, 0, false},
        {"intact, keyed", false, true, 0, false},
        {"header byte", false, false, 19, true},
        {"body byte", false, false, 24, true},
        {"body byte, keyed", false, true, 40, true},
        {"tail byte", false, false, -1, false},
        {"last checked byte", false, false, -8, true},
        {"intact, over 64 KB", true, false, 0, false},
        {"intact, over 64 KB, keyed", true, true, 0, false},
        {"body byte, over 64 KB, keyed", true, true, 40, true},
        {"byte past 64 KB, keyed", true, true, 70000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keyed cases pack and unpack with the same context; unkeyed cases pass null.
        const BlowfishContext* k = c.keyed ? key.get() : nullptr;
        const std::string notes = c.longForm ? LongNotes() : "a\r\nb";
        std::unique_ptr<CRecord> packed(NoteRecord(notes));
        ASSERT_EQ(packed->Pack(k), 0);
        std::vector<uint8_t> form = PackedBytes(*packed);
        if (c.at != 0) {
            // A negative offset counts from the end: -1 is the last byte, which the checksum does
            // not cover, while -8 is still covered.
            const size_t at = c.at > 0 ? size_t(c.at) : form.size() - size_t(-c.at);
            // XOR with 0x20 flips one bit of that byte.
            form[at] ^= 0x20;
        }
        CRecord back;
        back.SetBlob(form.data(), form.size());
        // Unpack returns 0 for a damaged item too; the damage shows only in HasBadChecksum.
        ASSERT_EQ(back.Unpack(k, 7), 0);
        EXPECT_EQ(back.HasBadChecksum(), c.bad);
        // What is not damaged reads as it was.
        EXPECT_EQ(back.GetField(2), "pw");
        // Notes are compared only where the change cannot hit their last seven characters: intact
        // items, or long notes changed at offset 40 or 70000.
        if (c.at == 0 || c.longForm) {
            EXPECT_EQ(back.GetNotes().Right(7), CString(notes.c_str()).Right(7));
        }
    }
}

TEST(PackedChecksum, AGoodUnpackClearsAnEarlierMark)
{
    std::unique_ptr<CRecord> packed(NoteRecord("note"));
    ASSERT_EQ(packed->Pack(nullptr), 0);
    std::vector<uint8_t> form = PackedBytes(*packed);
    CRecord r;
    form[30] ^= 1;
    r.SetBlob(form.data(), form.size());
    // Unpacking the repaired bytes into the same object recomputes the mark instead of keeping it.
    r.Unpack(nullptr, 7);
    EXPECT_TRUE(r.HasBadChecksum());
    form[30] ^= 1;
    r.SetBlob(form.data(), form.size());
    r.Unpack(nullptr, 7);
    EXPECT_FALSE(r.HasBadChecksum());
}

TEST(UniqueKeys, RepeatedKeysAfterTheFirstGetNewOnes)
{
    const uint8_t a[8] = {1, 1, 1, 1, 1, 1, 1, 1}, b[8] = {2, 2, 2, 2, 2, 2, 2, 2}, none[8] = {};
    CCategoryList list;
    std::vector<CBaseItem*> items;
    // Keys a, b, a, none, a, none: a repeats twice and the empty key once.
    for (const uint8_t* key : {a, b, a, none, a, none}) {
        CBaseItem* item = list.NewItem();
        item->SetKey(key);
        list.Add(item);
        items.push_back(item);
    }
    // Three keys are replaced, the second and third a and the second empty key; the first of each,
    // the empty one included, keeps its key.
    EXPECT_EQ(list.MakeKeysUnique(), 3);
    EXPECT_EQ(0, memcmp(items[0]->GetKey(), a, 8));
    EXPECT_EQ(0, memcmp(items[1]->GetKey(), b, 8));
    EXPECT_TRUE(IsNullUniqueKey(items[3]->GetKey()));
    std::set<std::vector<uint8_t>> keys;
    for (CBaseItem* item : items) keys.insert(std::vector<uint8_t>(item->GetKey(), item->GetKey() + 8));
    EXPECT_EQ(keys.size(), items.size());
    // Only the items given new keys are marked modified.
    const bool modified[] = {false, false, true, false, true, true};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->IsModified(), modified[i]) << i;
    // A second pass finds nothing left to change.
    EXPECT_EQ(list.MakeKeysUnique(), 0);
}
