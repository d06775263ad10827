// A note saved and read back leaves no copy of itself in memory the heaps
// hold free: a copy freed without being wiped is taken by a later buffer,
// which keeps it, in use, past the lock's overwriting of what is free. The
// note has many lines, as the file keeps it with fewer bytes than the text.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "tests/support/NoteWords.h"
#include "tests/support/ScratchDir.h"

namespace {

// Where the note's words lie in memory a heap holds free.
std::vector<std::string> FreedCopies(const zvtest::NoteWords& words)
{
    std::vector<std::string> freed;
    for (const std::string& where : words.Found())
        if (where.find(" free block ") != std::string::npos || where.find(" bytes past ") != std::string::npos)
            freed.push_back(where);
    return freed;
}

}  // namespace

TEST(NoteFreedCopies, ASavedAndReadBackNoteLeavesNoCopyInFreedMemory)
{
    zvtest::ScratchDir dir("notefreed");
    const std::string file = (dir / "ZorvikanDatabase.zdb").string();
    const zvtest::NoteWords words(300);
    CDatabaseObj saved;
    saved.SetFilePath(file.c_str());
    auto* record = new CRecord;
    record->SetField(0, "Notes");
    record->SetNotes(words.Note().c_str());
    saved.GetRecords().Add(record);
    ASSERT_EQ(0, saved.Save(0, nullptr));
    EXPECT_EQ(std::vector<std::string>{}, FreedCopies(words)) << "after the save";

    CDatabaseObj read;
    ASSERT_EQ(0, read.Load(file.c_str(), nullptr));
    ASSERT_EQ(1, read.GetRecords().GetCount());
    EXPECT_EQ(std::vector<std::string>{}, FreedCopies(words)) << "after the load";
    EXPECT_TRUE(words.Note() == CSecretString(static_cast<CRecord*>(read.GetRecords().GetHead())->GetNotes()));
}
