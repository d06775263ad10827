/*
 * Writes, reads, reseals and carries out the notes a paste leaves beside the database it pasted
 * into. A note holds the cut's token, a list of unique keys and a list of attachment id moves.
 * Body lays these out, and Close adds a form byte, an optional seal from CutSealer and a 16-bit
 * checksum. ReadWhole and SealHolds check those layers in reverse. FinishCutNote uses a note to
 * move attachment files between the source database's folder and this one, forward when the paste
 * was committed and back otherwise, and deletes the note once everything is done.
 */
#include "core/store/CutNote.h"

#include <cstring>

#include "core/items/ItemPacking.h"
#include "core/items/UniqueKey.h"
#include "core/os/FileSystemOs.h"
#include "core/os/HeldFolder.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/CutTrust.h"
#include "core/store/ReplacingFile.h"
#include "framework/CException.h"

namespace {

const char kNoteMagic[8] = {'Z', 'V', 'C', 'U', 'T', 'I', 'N', '\2'};
const char kNoteInfix[] = ".cutin.";
const char kPastingSuffix[] = ".pasting";
constexpr uint8_t kUnsealed = 0;
constexpr uint8_t kSealed = 1;
// More moves or uids than a note of the largest file could hold.
constexpr uint32_t kMostEntries = 1u << 24;

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

bool TakeU32(const std::string& bytes, size_t& at, size_t end, uint32_t& v)
{
    if (end - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return true;
}

uint16_t Crc(const std::string& bytes, size_t count)
{
    return PackedItemCrc(reinterpret_cast<const uint8_t*>(bytes.data()), count);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns 2*kUniqueKeySize hex digits of either case into bytes; any other length or a non-hex
// character fails.
bool UidBytes(const std::string& text, uint8_t uid[kUniqueKeySize])
{
    if (text.size() != 2 * kUniqueKeySize) return false;
    for (size_t i = 0; i < kUniqueKeySize; ++i) {
        const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        uid[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

// The database beside which the note lies (empty for another name).
CString NoteDatabase(const CString& notePath)
{
    const std::string path = notePath.Std();
    const size_t at = path.rfind(kNoteInfix);
    return at == std::string::npos ? CString() : CString(path.substr(0, at).c_str());
}

// The note's bytes before the seal's form.
bool Body(const CutNote& note, std::string& bytes)
{
    bytes.assign(kNoteMagic, sizeof kNoteMagic);
    bytes.append(reinterpret_cast<const char*>(note.token), kCutTokenSize);
    PutU32(bytes, static_cast<uint32_t>(note.uids.size()));
    for (const std::string& text : note.uids) {
        uint8_t uid[kUniqueKeySize];
        // One uid text that is not hex of the right length fails the whole body, so no note is
        // written.
        if (!UidBytes(text, uid)) return false;
        bytes.append(reinterpret_cast<const char*>(uid), kUniqueKeySize);
    }
    PutU32(bytes, static_cast<uint32_t>(note.moves.size()));
    for (const CutNote::Move& move : note.moves) {
        PutU32(bytes, static_cast<uint32_t>(move.from));
        PutU32(bytes, static_cast<uint32_t>(move.to));
    }
    return true;
}

// The whole note: the seal's form, the seal, the checksum.
void Close(std::string& bytes, const BlowfishContext* masterKey)
{
    // The form byte records whether a seal follows, and the seal covers every byte up to and
    // including it.
    bytes.push_back(static_cast<char>(masterKey ? kSealed : kUnsealed));
    if (masterKey) {
        uint8_t seal[kCutSealSize];
        const CutSealer sealer(*masterKey);
        sealer.Seal(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), seal);
        bytes.append(reinterpret_cast<const char*>(seal), sizeof seal);
    }
    const uint16_t crc = Crc(bytes, bytes.size());
    // The checksum covers everything before it and is stored high byte first, unlike the
    // little-endian counts.
    bytes.push_back(static_cast<char>(crc >> 8));
    bytes.push_back(static_cast<char>(crc));
}

// The note read whole, whatever its seal; sealAt: where its form is.
int ReadWhole(const CString& path, std::string& bytes, CutNote& note, size_t& formAt)
{
    if (const int error = zvos::ReadDirect(path.Std(), bytes)) return error == zvos::kErrorFileTooLarge ? error : -1;
    // 35 bytes is the smallest note: magic, token, two zero counts, the form byte and the
    // checksum.
    if (bytes.size() < sizeof kNoteMagic + kCutTokenSize + 4 + 4 + 1 + 2 ||
        std::memcmp(bytes.data(), kNoteMagic, sizeof kNoteMagic) != 0)
        return -1;
    const size_t end = bytes.size() - 2;
    const uint16_t stored =
        static_cast<uint16_t>(static_cast<uint8_t>(bytes[end]) << 8 | static_cast<uint8_t>(bytes[end + 1]));
    if (stored != Crc(bytes, end)) return -1;
    note = CutNote();
    size_t at = sizeof kNoteMagic;
    std::memcpy(note.token, bytes.data() + at, kCutTokenSize);
    at += kCutTokenSize;
    // The token its name gives: a note renamed is another cut's no more.
    if (GetFileNameOfPath(path).Right(2 * kCutTokenSize).CompareNoCase(CutTokenText(note.token)) != 0) return -1;
    uint32_t count = 0;
    // The count is checked against the bytes left before any uid is read, so a count too large for
    // the data fails here instead of in the loop.
    if (!TakeU32(bytes, at, end, count) || count > kMostEntries || (end - at) / kUniqueKeySize < count) return -1;
    for (uint32_t i = 0; i < count; ++i, at += kUniqueKeySize) {
        char text[2 * kUniqueKeySize + 1];
        UniqueKeyToHex(reinterpret_cast<const uint8_t*>(bytes.data() + at), text);
        note.uids.push_back(text);
    }
    if (!TakeU32(bytes, at, end, count) || count > kMostEntries || (end - at) / 8 < count) return -1;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t from = 0, to = 0;
        // These reads cannot fail, because the check above left room for every pair.
        TakeU32(bytes, at, end, from);
        TakeU32(bytes, at, end, to);
        note.moves.push_back({static_cast<int32_t>(from), static_cast<int32_t>(to)});
    }
    formAt = at;
    // A note that ends right after the moves gets 0xFF, which is neither form, so it is refused.
    const uint8_t form = at < end ? static_cast<uint8_t>(bytes[at]) : 0xFF;
    const size_t sealed = form == kSealed ? kCutSealSize : 0;
    // After the form byte only the seal may remain: exactly kCutSealSize bytes when sealed, none
    // when not.
    if ((form != kSealed && form != kUnsealed) || end - at != 1 + sealed) return -1;
    return 0;
}

bool SealHolds(const std::string& bytes, size_t formAt, const BlowfishContext* masterKey)
{
    const uint8_t form = static_cast<uint8_t>(bytes[formAt]);
    // A sealed note is refused when no key is given, and an unsealed one when a key is.
    if (form != (masterKey ? kSealed : kUnsealed)) return false;
    if (!masterKey) return true;
    const CutSealer sealer(*masterKey);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Recomputes the seal over the bytes up to and including the form byte and compares it with
    // the seal stored right after.
    return sealer.Matches(data, formAt + 1, data + formAt + 1);
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

}  // namespace

int WriteCutNote(const CString& path, const CutNote& note, const BlowfishContext* masterKey)
{
    std::string bytes;
    if (!Body(note, bytes)) return -1;
    Close(bytes, masterKey);
    return CReplacingFile::WriteWhole(path, bytes);
}

int ReadCutNote(const CString& path, const BlowfishContext* masterKey, CutNote& note)
{
    std::string bytes;
    size_t formAt = 0;
    if (int error = ReadWhole(path, bytes, note, formAt)) return error;
    if (!SealHolds(bytes, formAt, masterKey)) {
        note = CutNote();
        return -1;
    }
    return 0;
}

CString CutNoteSource(const CutNote& note, const std::vector<CString>& databases, const CString& except)
{
    for (const CString& database : databases) {
        // The database pasted into, named by except, is skipped whatever the case of its path.
        if (database.IsEmpty() || database.CompareNoCase(except) == 0) continue;
        const CString waiting = CutFilePath(database, note.token);
        // Either the waiting cut file or its pasting form shows the cut still lies in that
        // database.
        if (zvos::AccessExists((waiting + kPastingSuffix).Std()) || zvos::AccessExists(waiting.Std())) return database;
    }
    return CString();
}

bool FinishCutNote(const CString& notePath, const CutNote& note, const CString& source, bool committed,
                   const std::unordered_set<int32_t>& live, const std::atomic<bool>* stop)
{
    const CString here = NoteDatabase(notePath);
    if (here.IsEmpty()) return true;
    const CString hereFiles = AttachmentsBeside(here);
    if (source.IsEmpty()) {
        // Nothing left to move from: done once every file is here.
        bool all = committed;
        const DirectFolder hereFolder = AttachmentsFolderOf(here);
        for (const CutNote::Move& move : note.moves) all = all && IsOwnAttachmentFile(hereFolder, move.to);
        if (all) DeleteCutFile(notePath);
        return true;
    }
    const CString waiting = CutFilePath(source, note.token);
    const CString pasting = waiting + kPastingSuffix;
    CutHeader header;
    const bool isPasting = zvos::AccessExists(pasting.Std());
    // Only the files its cut keeps: the note's ids are nothing else.
    if (ReadCutHeader(isPasting ? pasting : waiting, header) != 0 ||
        std::memcmp(header.token, note.token, kCutTokenSize) != 0)
        header = CutHeader();
    // When the cut file cannot be read or holds another token, the header is empty and no move
    // gets through.
    const std::unordered_set<int32_t> ids = header.FileIds();
    // The folder the files go to, made when missing; no link either.
    if (!note.moves.empty()) CreateFolderPath(AttachmentsBeside(committed ? here : source));
    const DirectFolder sourceFiles = AttachmentsFolderOf(source);
    const DirectFolder hereFolder = AttachmentsFolderOf(here);
    // Whether the destination folder is reached without a link; when it is not, no file moves and
    // the note stays.
    const bool toDirect = (committed ? hereFolder : sourceFiles).IsDirect();
    bool moved = true;
    for (const CutNote::Move& move : note.moves) {
        // The only way to return false: the note stays for a later call.
        if (Stopped(stop)) return false;
        if (!ids.count(move.from)) continue;
        // A committed paste moves the source's move.from file to this folder's move.to file;
        // otherwise the same pair moves back.
        const CString from = committed ? JoinPath(sourceFiles.Path(), AttachmentFileName(move.from))
                                       : JoinPath(hereFiles, AttachmentFileName(move.to));
        const CString to = committed ? JoinPath(hereFiles, AttachmentFileName(move.to))
                                     : JoinPath(sourceFiles.Path(), AttachmentFileName(move.from));
        if (zvos::AccessExists(to.Std())) continue;
        // On the way back, a file whose id is still live here stays put.
        if (!committed && live.count(move.to)) continue;
        // Only the cut's own file, never what a link leads to.
        zvos::HeldEntry file =
            (committed ? sourceFiles : hereFolder).Held().Open(GetFileNameOfPath(from).Std(), zvos::EntryUse::kChange);
        if (!file.IsOpen()) continue;
        if (!toDirect) {
            moved = false;
            continue;
        }
        // MoveTo runs before moved is tested, so one failure does not stop the later moves.
        moved = file.MoveTo((committed ? hereFolder : sourceFiles).Held(), GetFileNameOfPath(to).Std()) == 0 && moved;
    }
    // A file that could not move keeps the note for the next opening.
    if (!moved) return true;
    // With every file moved, a committed paste deletes its cut file and an uncommitted one renames
    // it back to the waiting state.
    if (isPasting) {
        if (committed)
            DeleteCutFile(pasting);
        else
            RenameCutFile(pasting, note.token, CutFileState::Waiting);
    }
    DeleteCutFile(notePath);
    return true;
}

void ResealCutNotes(const CString& databasePath, const BlowfishContext* oldKey, const BlowfishContext* newKey)
{
    for (const CString& path : CutNotesBeside(databasePath)) {
        CutNote note;
        // A note that does not read under oldKey is left as it is.
        if (ReadCutNote(path, oldKey, note) != 0) continue;
        std::string bytes;
        if (!Body(note, bytes)) continue;
        Close(bytes, newKey);
        CReplacingFile::WriteWhole(path, bytes);
    }
}
