// The lists of a backup's types and categories.
#include "exchange/backup/BackupLists.h"

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "core/items/BaseItem.h"
#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/DatabaseObj.h"
#include "exchange/ExchangeIds.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/readers/FormatDetect.h"
#include "exchange/readers/TextEncoding.h"
#include "exchange/readers/ZkvReaders.h"
#include "exchange/writers/ExportWriter.h"
#include "exchange/writers/ZkvWriters.h"

namespace {

const char* const kTypesListName = kBackupTypesListName;
const char* const kCategoriesListName = kBackupCategoriesListName;

// Every item of the list that is not deleted, a type line each. A
// category's line carries its name and empty labels: the reader takes a
// line's mask only after its ten labels.
std::string ListText(const CObjectList& list, bool types, const BlowfishContext* cipher)
{
    std::string text;
    WriteZkvHeader(kFormatZkv4, text, cipher);
    CStringArray values;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CBaseItem* item = static_cast<const CBaseItem*>(list.GetNext(pos));
        if (item->IsDeleted()) continue;
        values.RemoveAll();
        values.Add(item->GetName());
        for (int i = 0; i < kItemFieldCount; ++i) values.Add(types ? item->GetFieldName(i) : CString());
        WriteTypeLine(text, kFormatZkv4, cipher, values, types ? item->GetHiddenMask() : 0,
                      types ? item->GetIcon() : 0);
    }
    return text;
}

// Hands each line of the list at path to each, read as the import reads its
// exchange file. present tells whether there is a list. False when it is
// there but not whole: unreadable, under another password, or with a line
// that is damaged or not a type line.
bool ReadList(const CString& path, const BlowfishContext* cipher, bool& present,
              const std::function<void(const ExchangeRecord&)>& each)
{
    if (!zvos::AccessExists(path.Std())) return true;
    present = true;
    std::string bytes;
    if (zvos::ReadWholeFile(path.Std(), bytes) != 0) return false;
    if (DetectImportFormat(bytes.data(), bytes.size()) != kFormatZkv4 ||
        CheckZkvFilePassword(bytes.data(), bytes.size(), cipher) != 0)
        return false;
    std::string converted;
    const std::string& text = DecodeImportText(bytes, converted, 0).utf8 ? converted : bytes;
    CTextCursor cursor(text.data(), text.size());
    ExchangeRecord line;
    bool whole = true;
    while (!cursor.AtEnd()) {
        const size_t before = cursor.pos;
        line.Clear();
        if (!ParseImportLine(kFormatZkv4, cursor, cipher, line) || cursor.pos == before) return false;
        if (line.malformed || (line.values.GetSize() > 0 && !line.isType)) {
            whole = false;
            continue;
        }
        if (line.values.GetSize() > 0) each(line);
    }
    return whole;
}

bool NamesNothing(const CString& name) { return name.IsEmpty() || name.CompareNoCase(kUnfiledName) == 0; }

}  // namespace

bool WriteBackupLists(const CDatabaseObj& db, const CString& backupFolder, const BlowfishContext* cipher)
{
    // Any format but the exchange folder's: the path names the file itself.
    return SaveExportText(kFormatZkv3, ListText(db.GetTypes(), true, cipher), JoinPath(backupFolder, kTypesListName)) ==
               0 &&
           SaveExportText(kFormatZkv3, ListText(db.GetCategories(), false, cipher),
                          JoinPath(backupFolder, kCategoriesListName)) == 0;
}

CString BringBackBackupLists(CDatabaseObj& db, const CString& exchangeFile, const BlowfishContext* cipher,
                             CNotifyProviderList* notices, const CChangedNames& typesCutByImport)
{
    const CString folder = GetDirectoryOfPath(exchangeFile, false);
    CDatabaseIdIndexScope ids(db);
    CDatabaseNameIndexScope names(db);
    // The items that came back under a name of the lists, each only once:
    // another name of the lists that finds one of them came back as one
    // with it.
    std::set<const CBaseItem*> cameBack;
    CChangedNames typesMerged, typesCut = typesCutByImport, typesUnnamed, categoriesMerged, categoriesUnnamed;
    bool present = false;
    auto bringBackType = [&](const ExchangeRecord& line) {
        const CString& name = line.values[0];
        const CBaseItem* type = ImportTypeLine(db, line, notices);
        if (!type) {
            if (NamesNothing(name)) typesUnnamed.Count();
            return;
        }
        const CString cut = name.Left(kImportTypeNameMax);
        if (type->GetName() != cut || !cameBack.insert(type).second)
            typesMerged.Add(name, type->GetName());
        else if (cut != name && !typesCut.Holds(name))
            typesCut.Add(name, cut);
    };
    auto bringBackCategory = [&](const ExchangeRecord& line) {
        const CString& name = line.values[0];
        const CBaseItem* category = db.ImportCategory(name, notices);
        if (!category) {
            if (NamesNothing(name)) categoriesUnnamed.Count();
            return;
        }
        if (category->GetName() != name || !cameBack.insert(category).second)
            categoriesMerged.Add(name, category->GetName());
    };
    const bool typesWhole = ReadList(JoinPath(folder, kTypesListName), cipher, present, bringBackType);
    const bool categoriesWhole = ReadList(JoinPath(folder, kCategoriesListName), cipher, present, bringBackCategory);
    CString report;
    const std::pair<const CChangedNames*, const char*> kinds[] = {{&typesMerged, kTextRestoreTypesMerged},
                                                                  {&typesCut, kTextRestoreTypesCut},
                                                                  {&typesUnnamed, kTextRestoreTypesUnnamed},
                                                                  {&categoriesMerged, kTextRestoreCategoriesMerged},
                                                                  {&categoriesUnnamed, kTextRestoreCategoriesUnnamed}};
    for (const auto& kind : kinds) {
        const CString sentence = kind.first->Sentence(kind.second);
        if (!sentence.IsEmpty()) report += "\r\n" + sentence;
    }
    if (present && (!typesWhole || !categoriesWhole)) report += CString("\r\n") + kTextRestoreListsUnreadable;
    return report.IsEmpty() ? report : CString(kTextRestoreNotAsItWas) + report;
}
