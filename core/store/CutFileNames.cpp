/*
 * Builds and reads the names given to the files of cuts and the notes of pastes that lie beside a
 * user's database, and the attachment file names in "Files". Every reading of those names goes
 * through ReadCutName, which splits a name into cut or note, state, and whether its write is still
 * unfinished. The listing functions first narrow a folder's entries by prefix with NamesBeginning,
 * then keep only the names ReadCutName accepts and the filter wants.
 */
#include "core/store/CutFileNames.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/os/FileSystemOs.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/CutStore.h"

namespace fs = std::filesystem;

namespace {

const char kCutInfix[] = ".cut.";
const char kPastingSuffix[] = ".pasting";
const char kDropSuffix[] = ".drop";
const char kNoteInfix[] = ".cutin.";

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

CString FolderOf(const CString& path) { return GetDirectoryOfPath(path, false); }

// True only for exactly length hexadecimal digits, in either case.
bool IsHex(const std::string& text, size_t length)
{
    if (text.size() != length) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The names in the folder that begin with the prefix.
std::vector<std::string> NamesBeginning(const CString& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or stepping through the folder ends the listing with the names found so
    // far, without reporting anything.
    for (fs::directory_iterator it(Native(folder), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only names strictly longer than the prefix, so an entry named just the prefix is not
        // taken.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    return names;
}

// What a name beside the database says, when it is one the program gives
// the file of a cut or the note of a paste: the database's name (as the
// system matches names, in any case), the infix, the token, the state's
// suffix (a cut's only) and ".tmp" while its write is on its way in.
struct CutName {
    bool note = false;
    CutFileState state = CutFileState::Waiting;
    bool unfinished = false;
};

bool ReadCutName(const std::string& name, const std::string& database, CutName& out)
{
    for (const char* infix : {kCutInfix, kNoteInfix}) {
        const std::string prefix = database + infix;
        // The database name and infix are matched without regard to case; the suffixes later are
        // matched exactly.
        if (name.size() <= prefix.size() ||
            CString(name.substr(0, prefix.size()).c_str()).CompareNoCase(prefix.c_str()) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        // A rest shorter than 32 digits gives a shorter substring, which IsHex rejects.
        if (!IsHex(rest.substr(0, 2 * kCutTokenSize), 2 * kCutTokenSize)) return false;
        std::string suffix = rest.substr(2 * kCutTokenSize);
        out.note = infix == kNoteInfix;
        // "<database>.cut.<32 hex>.pasting.tmp" reads as a cut in state Pasting, unfinished. A
        // note accepts nothing but an empty suffix before ".tmp".
        out.unfinished = suffix.size() >= 4 && suffix.compare(suffix.size() - 4, 4, ".tmp") == 0;
        if (out.unfinished) suffix.resize(suffix.size() - 4);
        if (suffix.empty())
            out.state = CutFileState::Waiting;
        else if (!out.note && suffix == kPastingSuffix)
            out.state = CutFileState::Pasting;
        else if (!out.note && suffix == kDropSuffix)
            out.state = CutFileState::Dropping;
        else
            return false;
        return true;
    }
    return false;
}

}  // namespace

CString AttachmentsBeside(const CString& databasePath)
{
    return JoinPath(FolderOf(databasePath), kAttachmentsFolderName);
}

CString AttachmentFileName(int32_t id)
{
    CString name;
    // Formatted as unsigned lower-case hex: 255 gives "ff.zfa" and -1 gives "ffffffff.zfa".
    name.Format("%x.zfa", static_cast<unsigned int>(id));
    return name;
}

CString CutTokenText(const uint8_t token[kCutTokenSize])
{
    CString text;
    // Two lower-case digits per byte, in token order.
    for (int i = 0; i < kCutTokenSize; ++i) text.AppendFormat("%.2x", token[i]);
    return text;
}

CString CutFilePath(const CString& databasePath, const uint8_t token[kCutTokenSize])
{
    return databasePath + kCutInfix + CutTokenText(token);
}

CString CutFileDatabase(const CString& cutPath)
{
    const std::string path = cutPath.Std();
    // The last ".cut." in the path marks where the database path ends.
    const size_t at = path.rfind(kCutInfix);
    return at == std::string::npos ? CString() : CString(path.substr(0, at).c_str());
}

std::vector<CutFile> CutFilesBeside(const CString& databasePath)
{
    std::vector<CutFile> files;
    const std::string database = GetFileNameOfPath(databasePath).Std();
    const CString folder = FolderOf(databasePath);
    for (const std::string& name : NamesBeginning(folder, database + kCutInfix)) {
        CutName read;
        // Notes and names still being written are left out.
        if (!ReadCutName(name, database, read) || read.note || read.unfinished) continue;
        CutFile file;
        file.path = JoinPath(folder, CString(name.c_str()));
        file.state = read.state;
        files.push_back(file);
    }
    return files;
}

bool IsCutFileName(const std::string& name)
{
    CutName read;
    // Checked against the program's fixed database file name.
    return ReadCutName(name, kDatabaseFileName, read);
}

void RemoveUnfinishedCutFiles(const CString& databasePath)
{
    const CString folder = FolderOf(databasePath);
    const std::string database = GetFileNameOfPath(databasePath).Std();
    for (const char* infix : {kCutInfix, kNoteInfix})
        for (const std::string& name : NamesBeginning(folder, database + infix)) {
            CutName read;
            // Only names still carrying ".tmp" are deleted, for cuts and notes alike.
            if (ReadCutName(name, database, read) && read.unfinished)
                DeleteCutFile(JoinPath(folder, CString(name.c_str())));
        }
}

CString CutNotePath(const CString& databasePath, const uint8_t token[kCutTokenSize])
{
    return databasePath + kNoteInfix + CutTokenText(token);
}

std::vector<CString> CutNotesBeside(const CString& databasePath)
{
    std::vector<CString> notes;
    const std::string database = GetFileNameOfPath(databasePath).Std();
    const CString folder = FolderOf(databasePath);
    for (const std::string& name : NamesBeginning(folder, database + kNoteInfix)) {
        CutName read;
        // Only notes whose write has finished.
        if (ReadCutName(name, database, read) && read.note && !read.unfinished)
            notes.push_back(JoinPath(folder, CString(name.c_str())));
    }
    return notes;
}
