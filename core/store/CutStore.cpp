#include "core/store/CutStore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/crypto/SecureZero.h"
#include "core/crypto/SystemRandom.h"
#include "core/items/ItemPacking.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/ReplacingFile.h"
#include "framework/CException.h"

namespace fs = std::filesystem;

namespace {

const char kMagic[8] = {'Z', 'V', 'C', 'U', 'T', '\0', '\1', '\0'};
const char kCutInfix[] = ".cut.";
const char kPastingSuffix[] = ".pasting";
const char kDropSuffix[] = ".drop";
const char kNoteInfix[] = ".cutin.";
const char kNoteFirstLine[] = "Zorvikan cut note 1";
constexpr size_t kEntrySize = 4 + 2 * kUniqueKeySize + 1;
constexpr size_t kSealedKeySize = kCutKeySize + 8;
constexpr uint8_t kKeyInTheClear = 0;
constexpr uint8_t kKeyUnderMaster = 1;

fs::path Native(const CString& path) { return fs::path(zvos::NativePath(path.Std())); }

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

// Reads the bytes in order and says when one was asked for past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Take(void* out, size_t n)
    {
        if (!m_ok || m_size - m_at < n) return m_ok = false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    const uint8_t* Skip(size_t n)
    {
        if (!m_ok || m_size - m_at < n) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* at = m_data + m_at;
        m_at += n;
        return at;
    }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Take(b, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    uint16_t U16()
    {
        uint8_t b[2] = {};
        Take(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    bool Ok() const { return m_ok; }
    size_t At() const { return m_at; }
    bool AtEnd() const { return m_ok && m_at == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

// Blowfish in counter mode: each 8-byte block of the data is combined with
// the cut's key's encryption of the nonce and the block's number; the same
// call encrypts and decrypts.
void CryptInCounterMode(const BlowfishContext& key, const uint8_t nonce[8], uint8_t* data, size_t size)
{
    const uint32_t high = (uint32_t)nonce[0] << 24 | nonce[1] << 16 | nonce[2] << 8 | nonce[3];
    const uint32_t low = (uint32_t)nonce[4] << 24 | nonce[5] << 16 | nonce[6] << 8 | nonce[7];
    uint64_t block = 0;
    for (size_t at = 0; at < size; at += 8, ++block) {
        const uint32_t in[2] = {high ^ static_cast<uint32_t>(block >> 32), low ^ static_cast<uint32_t>(block)};
        uint32_t out[2];
        BlowfishEncryptBlock(&key, in, out);
        uint8_t stream[8];
        for (int i = 0; i < 4; ++i) {
            stream[i] = static_cast<uint8_t>(out[0] >> (24 - 8 * i));
            stream[4 + i] = static_cast<uint8_t>(out[1] >> (24 - 8 * i));
        }
        for (size_t i = 0; i < 8 && at + i < size; ++i) data[at + i] ^= stream[i];
        SecureZero(stream, sizeof stream);
    }
}

// The cut's key schedule, wiped when it goes.
class KeySchedule {
public:
    explicit KeySchedule(const CutKey& key) { BlowfishInit(&m_context, key.bytes, kCutKeySize); }
    ~KeySchedule() { SecureZero(&m_context, sizeof m_context); }
    const BlowfishContext& Get() const { return m_context; }

private:
    BlowfishContext m_context;
};

uint16_t Crc(const std::string& bytes, size_t count)
{
    return PackedItemCrc(reinterpret_cast<const uint8_t*>(bytes.data()), count);
}

// The whole file put in place at once: a kill leaves the old one or none.
int WriteWhole(const CString& path, const std::string& bytes)
{
    CReplacingFile out(path);
    if (int error = out.Open()) return error;
    try {
        out.GetFile().Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (const CFileException& e) {
        return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1;
    }
    return out.Commit();
}

// The file's bytes with its checksum checked; -1 when it is not whole.
int ReadChecked(const CString& path, std::string& bytes)
{
    if (int error = zvos::ReadWholeFile(path.Std(), bytes)) return error;
    if (bytes.size() < sizeof kMagic + 2 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return -1;
    const size_t body = bytes.size() - 2;
    const uint16_t stored =
        static_cast<uint16_t>(static_cast<uint8_t>(bytes[body]) << 8 | static_cast<uint8_t>(bytes[body + 1]));
    return stored == Crc(bytes, body) ? 0 : -1;
}

// The header and where the sealed key starts.
bool ParseHeader(const std::string& bytes, CutHeader& header, size_t& end)
{
    Reader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() - 2);
    in.Skip(sizeof kMagic);
    in.Take(header.token, kCutTokenSize);
    const uint32_t count = in.U32();
    if (!in.Ok() || count > (bytes.size() - in.At()) / kEntrySize) return false;
    header.entries.assign(count, CutEntry());
    for (CutEntry& entry : header.entries) {
        entry.id = static_cast<int32_t>(in.U32());
        in.Take(entry.uid, kUniqueKeySize);
        in.Take(entry.newUid, kUniqueKeySize);
        uint8_t flags = 0;
        in.Take(&flags, 1);
        entry.hasFile = (flags & 1) != 0;
        entry.settled = (flags & 2) != 0;
    }
    end = in.At();
    return in.Ok();
}

CString FolderOf(const CString& path) { return GetDirectoryOfPath(path, false); }

bool IsHex(const std::string& text, size_t length)
{
    if (text.size() != length) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// The names in the folder that begin with the prefix.
std::vector<std::string> NamesBeginning(const CString& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(Native(folder), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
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
        if (name.size() <= prefix.size() ||
            CString(name.substr(0, prefix.size()).c_str()).CompareNoCase(prefix.c_str()) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        if (!IsHex(rest.substr(0, 2 * kCutTokenSize), 2 * kCutTokenSize)) return false;
        std::string suffix = rest.substr(2 * kCutTokenSize);
        out.note = infix == kNoteInfix;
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
    name.Format("%x.zfa", static_cast<unsigned int>(id));
    return name;
}

std::unordered_set<int32_t> CutHeader::FileIds() const
{
    std::unordered_set<int32_t> ids;
    for (const CutEntry& entry : entries)
        if (entry.hasFile) ids.insert(entry.id);
    return ids;
}

CutKey::CutKey(const CutKey& other) { std::memcpy(bytes, other.bytes, sizeof bytes); }
CutKey& CutKey::operator=(const CutKey& other)
{
    std::memcpy(bytes, other.bytes, sizeof bytes);
    return *this;
}
CutKey::~CutKey() { SecureZero(bytes, sizeof bytes); }
bool CutKey::MakeNew() { return SystemRandomBytes(bytes, sizeof bytes); }

CString CutTokenText(const uint8_t token[kCutTokenSize])
{
    CString text;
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
    return ReadCutName(name, kDatabaseFileName, read);
}

int WriteCutFile(const CString& path, const CutHeader& header, const CutKey& key, const CutSecrets& secrets,
                 const BlowfishContext* masterKey)
{
    if (secrets.names.size() != header.entries.size() || secrets.keys.size() != header.entries.size()) return -1;
    std::string bytes(kMagic, sizeof kMagic);
    bytes.append(reinterpret_cast<const char*>(header.token), kCutTokenSize);
    PutU32(bytes, static_cast<uint32_t>(header.entries.size()));
    for (const CutEntry& entry : header.entries) {
        PutU32(bytes, static_cast<uint32_t>(entry.id));
        bytes.append(reinterpret_cast<const char*>(entry.uid), kUniqueKeySize);
        bytes.append(reinterpret_cast<const char*>(entry.newUid), kUniqueKeySize);
        bytes.push_back(static_cast<char>((entry.hasFile ? 1 : 0) | (entry.settled ? 2 : 0)));
    }
    // The cut's key, sealed: the master key's encryption of it and eight
    // zeros, which tell the right master key from another.
    uint8_t sealed[kSealedKeySize] = {};
    std::memcpy(sealed, key.bytes, kCutKeySize);
    if (masterKey) BlowfishEncryptECB(masterKey, sealed, sealed, kSealedKeySize);
    bytes.push_back(static_cast<char>(masterKey ? kKeyUnderMaster : kKeyInTheClear));
    bytes.append(reinterpret_cast<const char*>(sealed), kSealedKeySize);
    SecureZero(sealed, sizeof sealed);

    uint8_t nonce[8];
    if (!SystemRandomBytes(nonce, sizeof nonce)) return -1;
    bytes.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    // Made in a buffer of its final size, so no partial copy of the text or
    // the keys is left behind in memory; encrypted where it is.
    size_t size = 4 + static_cast<size_t>(secrets.text.GetLength()) + 2;
    for (size_t i = 0; i < header.entries.size(); ++i)
        size += 4 + static_cast<size_t>(secrets.names[i].GetLength() + secrets.keys[i].GetLength());
    std::string plain;
    plain.reserve(size);
    PutU32(plain, static_cast<uint32_t>(secrets.text.GetLength()));
    plain.append(secrets.text.c_str(), secrets.text.GetLength());
    for (size_t i = 0; i < header.entries.size(); ++i) {
        for (const CSecretString* part : {&secrets.names[i], &secrets.keys[i]}) {
            if (part->GetLength() > 0xFFFF) {
                SecureZero(&plain[0], plain.size());
                return -1;
            }
            PutU16(plain, static_cast<uint16_t>(part->GetLength()));
            plain.append(part->c_str(), part->GetLength());
        }
    }
    const uint16_t plainCrc = Crc(plain, plain.size());
    plain.push_back(static_cast<char>(plainCrc >> 8));
    plain.push_back(static_cast<char>(plainCrc));
    {
        const KeySchedule schedule(key);
        CryptInCounterMode(schedule.Get(), nonce, reinterpret_cast<uint8_t*>(&plain[0]), plain.size());
    }
    PutU32(bytes, static_cast<uint32_t>(plain.size()));
    bytes += plain;
    const uint16_t crc = Crc(bytes, bytes.size());
    bytes.push_back(static_cast<char>(crc >> 8));
    bytes.push_back(static_cast<char>(crc));
    return WriteWhole(path, bytes);
}

namespace {

// The whole file checked, its header, and where the part after the header
// starts. 0, -1 when it is not whole, or the system's error code.
int ReadParsed(const CString& path, std::string& bytes, CutHeader& header, size_t& end)
{
    if (int error = ReadChecked(path, bytes)) return error;
    return ParseHeader(bytes, header, end) ? 0 : -1;
}

}  // namespace

int ReadCutHeader(const CString& path, CutHeader& header)
{
    std::string bytes;
    size_t end = 0;
    return ReadParsed(path, bytes, header, end);
}

int ReadCutKey(const CString& path, const BlowfishContext* masterKey, CutKey& key)
{
    std::string bytes;
    CutHeader header;
    size_t end = 0;
    if (int error = ReadParsed(path, bytes, header, end)) return error;
    Reader in(reinterpret_cast<const uint8_t*>(bytes.data()) + end, bytes.size() - 2 - end);
    uint8_t form = 0;
    uint8_t sealed[kSealedKeySize] = {};
    in.Take(&form, 1);
    in.Take(sealed, sizeof sealed);
    // A key sealed under the master key needs it; one in the clear is read
    // only for a user without a password: under a password, a file that any
    // program could have written brings no record into the database.
    if (!in.Ok() || form != (masterKey ? kKeyUnderMaster : kKeyInTheClear)) return -1;
    if (form == kKeyUnderMaster) BlowfishDecryptECB(masterKey, sealed, sealed, kSealedKeySize);
    bool zeros = true;
    for (size_t i = kCutKeySize; i < kSealedKeySize; ++i) zeros = zeros && sealed[i] == 0;
    if (zeros) std::memcpy(key.bytes, sealed, kCutKeySize);
    SecureZero(sealed, sizeof sealed);
    return zeros ? 0 : -1;
}

int ReadCutSecrets(const CString& path, const CutKey& key, CutSecrets& secrets)
{
    std::string bytes;
    CutHeader header;
    size_t end = 0;
    if (int error = ReadParsed(path, bytes, header, end)) return error;
    Reader in(reinterpret_cast<const uint8_t*>(bytes.data()) + end, bytes.size() - 2 - end);
    in.Skip(1 + kSealedKeySize);
    uint8_t nonce[8] = {};
    in.Take(nonce, sizeof nonce);
    const uint32_t size = in.U32();
    const uint8_t* sealed = in.Skip(size);
    if (!in.AtEnd() || size < 2) return -1;
    std::string plain(reinterpret_cast<const char*>(sealed), size);
    {
        const KeySchedule schedule(key);
        CryptInCounterMode(schedule.Get(), nonce, reinterpret_cast<uint8_t*>(&plain[0]), plain.size());
    }
    const uint16_t stored =
        static_cast<uint16_t>(static_cast<uint8_t>(plain[size - 2]) << 8 | static_cast<uint8_t>(plain[size - 1]));
    bool whole = stored == Crc(plain, size - 2);
    Reader parts(reinterpret_cast<const uint8_t*>(plain.data()), size - 2);
    if (whole) {
        const uint32_t textLength = parts.U32();
        const uint8_t* text = parts.Skip(textLength);
        if (text) secrets.text = CSecretString(reinterpret_cast<const char*>(text), static_cast<int>(textLength));
        secrets.names.assign(header.entries.size(), CSecretString());
        secrets.keys.assign(header.entries.size(), CSecretString());
        for (size_t i = 0; i < header.entries.size() && parts.Ok(); ++i) {
            for (CSecretString* part : {&secrets.names[i], &secrets.keys[i]}) {
                const uint16_t length = parts.U16();
                const uint8_t* at = parts.Skip(length);
                if (at) *part = CSecretString(reinterpret_cast<const char*>(at), length);
            }
        }
        whole = parts.AtEnd();
    }
    SecureZero(&plain[0], plain.size());
    if (!whole) {
        secrets = CutSecrets();
        return -1;
    }
    return 0;
}

void ResealCutFiles(const CString& databasePath, const BlowfishContext* oldKey, const BlowfishContext* newKey)
{
    for (const CutFile& file : CutFilesBeside(databasePath)) {
        if (file.state == CutFileState::Dropping) continue;
        CutKey key;
        std::string bytes;
        CutHeader header;
        size_t end = 0;
        if (ReadCutKey(file.path, oldKey, key) != 0 || ReadParsed(file.path, bytes, header, end) != 0) continue;
        uint8_t sealed[kSealedKeySize] = {};
        std::memcpy(sealed, key.bytes, kCutKeySize);
        if (newKey) BlowfishEncryptECB(newKey, sealed, sealed, kSealedKeySize);
        bytes[end] = static_cast<char>(newKey ? kKeyUnderMaster : kKeyInTheClear);
        std::memcpy(&bytes[end + 1], sealed, kSealedKeySize);
        SecureZero(sealed, sizeof sealed);
        bytes.resize(bytes.size() - 2);
        const uint16_t crc = Crc(bytes, bytes.size());
        bytes.push_back(static_cast<char>(crc >> 8));
        bytes.push_back(static_cast<char>(crc));
        WriteWhole(file.path, bytes);
    }
}

std::unordered_set<int32_t> HeldCutFileIds(const CString& databasePath)
{
    std::unordered_set<int32_t> held;
    if (databasePath.IsEmpty()) return held;
    for (const CutFile& file : CutFilesBeside(databasePath)) {
        CutHeader header;
        if (ReadCutHeader(file.path, header) != 0) continue;
        for (int32_t id : header.FileIds()) held.insert(id);
    }
    return held;
}

CString RenameCutFile(const CString& path, const uint8_t token[kCutTokenSize], CutFileState state)
{
    const CString database = CutFileDatabase(path);
    if (database.IsEmpty()) return CString();
    CString target = CutFilePath(database, token);
    if (state == CutFileState::Pasting) target += kPastingSuffix;
    if (state == CutFileState::Dropping) target += kDropSuffix;
    if (target == path) return target;
    return zvos::MoveFileTo(path.Std(), target.Std()) == 0 ? target : CString();
}

bool FinishCutDrop(const CString& dropPath, const std::atomic<bool>* stop)
{
    CutHeader header;
    // A file that cannot be read keeps its files: nothing says which they are.
    if (ReadCutHeader(dropPath, header) != 0) return true;
    const CString files = AttachmentsBeside(CutFileDatabase(dropPath));
    for (int32_t id : header.FileIds()) {
        if (Stopped(stop)) return false;
        zvos::DeleteFileAt(JoinPath(files, AttachmentFileName(id)).Std());
    }
    zvos::DeleteFileAt(dropPath.Std());
    return true;
}

bool KeepCutFiles(const CString& attachmentsFolder, const CString& fromFolder, const CString& toFolder)
{
    const CString database = JoinPath(FolderOf(attachmentsFolder), kDatabaseFileName);
    bool kept = true;
    for (const CutFile& file : CutFilesBeside(database)) {
        CutHeader header;
        if (file.state == CutFileState::Dropping || ReadCutHeader(file.path, header) != 0) continue;
        for (int32_t id : header.FileIds()) {
            const std::string from = JoinPath(fromFolder, AttachmentFileName(id)).Std();
            const std::string to = JoinPath(toFolder, AttachmentFileName(id)).Std();
            if (!zvos::AccessExists(from) || zvos::AccessExists(to)) continue;
            kept = zvos::MoveFileTo(from, to) == 0 && kept;
        }
    }
    return kept;
}

void RemoveUnfinishedCutFiles(const CString& databasePath)
{
    const CString folder = FolderOf(databasePath);
    const std::string database = GetFileNameOfPath(databasePath).Std();
    for (const char* infix : {kCutInfix, kNoteInfix})
        for (const std::string& name : NamesBeginning(folder, database + infix)) {
            CutName read;
            if (ReadCutName(name, database, read) && read.unfinished)
                zvos::DeleteFileAt(JoinPath(folder, CString(name.c_str())).Std());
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
        if (ReadCutName(name, database, read) && read.note && !read.unfinished)
            notes.push_back(JoinPath(folder, CString(name.c_str())));
    }
    return notes;
}

int WriteCutNote(const CString& path, const CutNote& note)
{
    std::string text = std::string(kNoteFirstLine) + "\n";
    text += "from " + note.pastingPath.Std() + "\n";
    for (const std::string& uid : note.uids) text += "uid " + uid + "\n";
    for (const CutNote::Move& move : note.moves) text += "move " + move.from.Std() + "\t" + move.to.Std() + "\n";
    text += "end\n";
    return WriteWhole(path, text);
}

int ReadCutNote(const CString& path, CutNote& note)
{
    std::string text;
    if (int error = zvos::ReadWholeFile(path.Std(), text)) return error;
    note = CutNote();
    size_t at = 0;
    bool first = true, ended = false;
    while (at < text.size() && !ended) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kNoteFirstLine) return -1;
            first = false;
        } else if (line.compare(0, 5, "from ") == 0) {
            note.pastingPath = CString(line.substr(5).c_str());
        } else if (line.compare(0, 4, "uid ") == 0 && IsHex(line.substr(4), 2 * kUniqueKeySize)) {
            note.uids.push_back(line.substr(4));
        } else if (line.compare(0, 5, "move ") == 0 && line.find('\t') != std::string::npos) {
            const size_t tab = line.find('\t');
            note.moves.push_back({CString(line.substr(5, tab - 5).c_str()), CString(line.substr(tab + 1).c_str())});
        } else if (line == "end") {
            ended = true;
        } else {
            return -1;
        }
    }
    return ended && !note.pastingPath.IsEmpty() ? 0 : -1;
}

bool FinishCutNote(const CString& notePath, bool committed, const std::atomic<bool>* stop)
{
    CutNote note;
    // A note that cannot be read stays, with the files it names.
    if (ReadCutNote(notePath, note) != 0) return true;
    bool moved = true;
    for (const CutNote::Move& move : note.moves) {
        if (Stopped(stop)) return false;
        const CString from = committed ? move.from : move.to;
        const CString to = committed ? move.to : move.from;
        if (!zvos::AccessExists(from.Std()) || zvos::AccessExists(to.Std())) continue;
        CreateFolderPath(FolderOf(to));
        moved = zvos::MoveFileTo(from.Std(), to.Std()) == 0 && moved;
    }
    // A file that could not move keeps the note for the next opening.
    if (!moved) return true;
    if (zvos::AccessExists(note.pastingPath.Std())) {
        CutHeader header;
        if (committed)
            zvos::DeleteFileAt(note.pastingPath.Std());
        else if (ReadCutHeader(note.pastingPath, header) == 0)
            RenameCutFile(note.pastingPath, header.token, CutFileState::Waiting);
    }
    zvos::DeleteFileAt(notePath.Std());
    return true;
}
