#include "core/store/CutStore.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "core/crypto/SecureZero.h"
#include "core/crypto/SystemRandom.h"
#include "core/items/ItemPacking.h"
#include "core/os/FileSystemOs.h"
#include "core/os/HeldFolder.h"
#include "core/os/FileUtils.h"
#include "core/os/ProcessSeams.h"
#include "core/os/PathUtils.h"
#include "core/prefs/ProductNames.h"
#include "core/store/CutNote.h"
#include "core/store/CutTrust.h"
#include "core/store/ReplacingFile.h"
#include "framework/CException.h"

namespace {

// "ZVCUT", 0, the version, 0. Version 1 (an older build's) has no seal;
// versions 1 and 2 have no moments (the cut's, each record's last change).
const char kMagic[8] = {'Z', 'V', 'C', 'U', 'T', '\0', '\3', '\0'};
constexpr size_t kVersionAt = 6;
constexpr char kOlderVersion = 1;
constexpr char kUntimedVersion = 2;
const char kPastingSuffix[] = ".pasting";
const char kDropSuffix[] = ".drop";
constexpr size_t kUntimedEntrySize = 4 + 2 * kUniqueKeySize + 1;
constexpr size_t kEntrySize = kUntimedEntrySize + 4;

bool Timed(const std::string& bytes) { return bytes[kVersionAt] > kUntimedVersion; }
constexpr size_t kSealedKeySize = kCutKeySize + 8;
constexpr uint8_t kKeyInTheClear = 0;
constexpr uint8_t kKeyUnderMaster = 1;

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

// The file's bytes with its checksum checked; -1 when it is not whole, or
// when it is reached through a link: what that leads to is not the cut's.
int ReadChecked(const CString& path, std::string& bytes)
{
    if (const int error = zvos::ReadDirect(path.Std(), bytes)) return error == zvos::kErrorFileTooLarge ? error : -1;
    if (bytes.size() < sizeof kMagic + 2) return -1;
    std::string magic = bytes.substr(0, sizeof kMagic);
    if (magic[kVersionAt] == kOlderVersion || magic[kVersionAt] == kUntimedVersion)
        magic[kVersionAt] = kMagic[kVersionAt];
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) return -1;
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
    const bool timed = Timed(bytes);
    // An older file knows no moments: 0 for each.
    header.cutTime = timed ? static_cast<int32_t>(in.U32()) : 0;
    const uint32_t count = in.U32();
    if (!in.Ok() || count > (bytes.size() - in.At()) / (timed ? kEntrySize : kUntimedEntrySize)) return false;
    header.entries.assign(count, CutEntry());
    for (CutEntry& entry : header.entries) {
        entry.id = static_cast<int32_t>(in.U32());
        in.Take(entry.uid, kUniqueKeySize);
        in.Take(entry.newUid, kUniqueKeySize);
        uint8_t flags = 0;
        in.Take(&flags, 1);
        entry.hasFile = (flags & 1) != 0;
        entry.settled = (flags & 2) != 0;
        if (timed) entry.modifiedTime = static_cast<int32_t>(in.U32());
    }
    end = in.At();
    return in.Ok();
}

CString FolderOf(const CString& path) { return GetDirectoryOfPath(path, false); }

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

std::atomic<CutMomentObserver> g_cutMomentObserver{nullptr};

}  // namespace

CutMomentObserver SetCutMomentObserver(CutMomentObserver observer) { return g_cutMomentObserver.exchange(observer); }

void TellCutMoment(const char* moment)
{
    if (CutMomentObserver observer = g_cutMomentObserver.load()) observer(moment);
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

namespace {

// Where the parts of a whole file of a cut lie, after its header.
struct Layout {
    bool older = false;  // version 1: no seal
    uint8_t form = kKeyInTheClear;
    size_t sealedKeyAt = 0;
    size_t nonceAt = 0;
    size_t secretsAt = 0;
    uint32_t secretsSize = 0;
    size_t secretsEnd = 0;  // where the seal starts, when there is one
    size_t sealAt = 0;      // 0: none
};

bool ParseLayout(const std::string& bytes, CutHeader& header, Layout& layout)
{
    size_t end = 0;
    if (!ParseHeader(bytes, header, end)) return false;
    layout.older = bytes[kVersionAt] == kOlderVersion;
    Reader in(reinterpret_cast<const uint8_t*>(bytes.data()) + end, bytes.size() - 2 - end);
    in.Take(&layout.form, 1);
    layout.sealedKeyAt = end + in.At();
    in.Skip(kSealedKeySize);
    layout.nonceAt = end + in.At();
    in.Skip(8);
    layout.secretsSize = in.U32();
    layout.secretsAt = end + in.At();
    in.Skip(layout.secretsSize);
    layout.secretsEnd = end + in.At();
    if (!layout.older && layout.form == kKeyUnderMaster) {
        layout.sealAt = end + in.At();
        in.Skip(kCutSealSize);
    }
    return in.AtEnd() && (layout.form == kKeyInTheClear || layout.form == kKeyUnderMaster);
}

// The whole file checked, its header, and where its parts lie. 0, -1 when
// it is not whole, or the system's error code.
int ReadParsed(const CString& path, std::string& bytes, CutHeader& header, Layout& layout)
{
    if (int error = ReadChecked(path, bytes)) return error;
    return ParseLayout(bytes, header, layout) ? 0 : -1;
}

// The cut's key from the file, when the file is the program's own for a
// user with that master key (null: none): its key in the clear for a user
// without a password; under the master key with the file's seal for a user
// with one. An older build's file has no seal: any sealed file could be
// passed off as one, with other ids, so under a password it is not taken.
bool OpenKey(const std::string& bytes, const Layout& layout, const BlowfishContext* masterKey, CutKey& key,
             bool olderUnderMaster = false)
{
    if (layout.form != (masterKey ? kKeyUnderMaster : kKeyInTheClear) ||
        (masterKey && layout.older != olderUnderMaster))
        return false;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (masterKey && layout.sealAt) {
        const CutSealer sealer(*masterKey);
        if (!sealer.Matches(data, layout.sealAt, data + layout.sealAt)) return false;
    }
    uint8_t sealed[kSealedKeySize];
    std::memcpy(sealed, data + layout.sealedKeyAt, kSealedKeySize);
    if (masterKey) BlowfishDecryptECB(masterKey, sealed, sealed, kSealedKeySize);
    bool zeros = true;
    for (size_t i = kCutKeySize; i < kSealedKeySize; ++i) zeros = zeros && sealed[i] == 0;
    if (zeros) std::memcpy(key.bytes, sealed, kCutKeySize);
    SecureZero(sealed, sizeof sealed);
    return zeros;
}

// The file's bytes up to the end of its secrets (bytes itself, cut there)
// made whole again: the current version of its layout (an older file without
// moments stays without them), the key sealed under masterKey (null: in the
// clear), the seal, the checksum.
void Close(std::string& bytes, const CutKey& key, const BlowfishContext* masterKey, size_t formAt)
{
    bytes[kVersionAt] = Timed(bytes) ? kMagic[kVersionAt] : kUntimedVersion;
    // The cut's key, sealed: the master key's encryption of it and eight
    // zeros, which tell the right master key from another.
    uint8_t sealed[kSealedKeySize] = {};
    std::memcpy(sealed, key.bytes, kCutKeySize);
    if (masterKey) BlowfishEncryptECB(masterKey, sealed, sealed, kSealedKeySize);
    bytes[formAt] = static_cast<char>(masterKey ? kKeyUnderMaster : kKeyInTheClear);
    std::memcpy(&bytes[formAt + 1], sealed, kSealedKeySize);
    SecureZero(sealed, sizeof sealed);
    if (masterKey) {
        uint8_t seal[kCutSealSize];
        const CutSealer sealer(*masterKey);
        sealer.Seal(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), seal);
        bytes.append(reinterpret_cast<const char*>(seal), sizeof seal);
    }
    const uint16_t crc = Crc(bytes, bytes.size());
    bytes.push_back(static_cast<char>(crc >> 8));
    bytes.push_back(static_cast<char>(crc));
}

}  // namespace

int WriteCutFile(const CString& path, const CutHeader& header, const CutKey& key, const CutSecrets& secrets,
                 const BlowfishContext* masterKey)
{
    if (secrets.names.size() != header.entries.size() || secrets.keys.size() != header.entries.size()) return -1;
    std::string bytes(kMagic, sizeof kMagic);
    bytes.append(reinterpret_cast<const char*>(header.token), kCutTokenSize);
    PutU32(bytes, static_cast<uint32_t>(header.cutTime));
    PutU32(bytes, static_cast<uint32_t>(header.entries.size()));
    for (const CutEntry& entry : header.entries) {
        PutU32(bytes, static_cast<uint32_t>(entry.id));
        bytes.append(reinterpret_cast<const char*>(entry.uid), kUniqueKeySize);
        bytes.append(reinterpret_cast<const char*>(entry.newUid), kUniqueKeySize);
        bytes.push_back(static_cast<char>((entry.hasFile ? 1 : 0) | (entry.settled ? 2 : 0)));
        PutU32(bytes, static_cast<uint32_t>(entry.modifiedTime));
    }
    const size_t formAt = bytes.size();
    bytes.append(1 + kSealedKeySize, '\0');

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
    Close(bytes, key, masterKey, formAt);
    return CReplacingFile::WriteWhole(path, bytes);
}

int ReadCutHeader(const CString& path, CutHeader& header)
{
    std::string bytes;
    Layout layout;
    return ReadParsed(path, bytes, header, layout);
}

int ReadCheckedCut(const CString& path, const BlowfishContext* masterKey, CutHeader& header, CutKey& key)
{
    std::string bytes;
    CutHeader read;
    Layout layout;
    if (int error = ReadParsed(path, bytes, read, layout)) return error;
    // A key sealed under the master key needs it; one in the clear is read
    // only for a user without a password: under a password, a file that any
    // program could have written brings no record into the database.
    if (!OpenKey(bytes, layout, masterKey, key)) return -1;
    header = std::move(read);
    return 0;
}

int ReadOlderCut(const CString& path, const BlowfishContext* masterKey, CutHeader& header, CutKey& key)
{
    if (!masterKey) return -1;
    std::string bytes;
    CutHeader read;
    Layout layout;
    if (int error = ReadParsed(path, bytes, read, layout)) return error;
    if (!layout.older || !OpenKey(bytes, layout, masterKey, key, true)) return -1;
    header = std::move(read);
    return 0;
}

int ReadCheckedCutHeader(const CString& path, const BlowfishContext* masterKey, CutHeader& header)
{
    CutKey key;
    return ReadCheckedCut(path, masterKey, header, key);
}

int ReadCutKey(const CString& path, const BlowfishContext* masterKey, CutKey& key)
{
    CutHeader header;
    return ReadCheckedCut(path, masterKey, header, key);
}

int ReadCutSecrets(const CString& path, const CutKey& key, CutSecrets& secrets)
{
    std::string bytes;
    CutHeader header;
    Layout layout;
    if (int error = ReadParsed(path, bytes, header, layout)) return error;
    const uint32_t size = layout.secretsSize;
    if (size < 2) return -1;
    uint8_t nonce[8];
    std::memcpy(nonce, bytes.data() + layout.nonceAt, sizeof nonce);
    std::string plain(bytes.data() + layout.secretsAt, size);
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
    // Every state: a drop is acted on only under the key of its day.
    for (const CutFile& file : CutFilesBeside(databasePath)) {
        CutKey key;
        std::string bytes;
        CutHeader header;
        Layout layout;
        if (ReadParsed(file.path, bytes, header, layout) != 0 || !OpenKey(bytes, layout, oldKey, key)) continue;
        const size_t formAt = layout.sealedKeyAt - 1;
        bytes.resize(layout.secretsEnd);
        Close(bytes, key, newKey, formAt);
        CReplacingFile::WriteWhole(file.path, bytes);
    }
    ResealCutNotes(databasePath, oldKey, newKey);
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
    // Never what a link leads to.
    return zvos::MoveDirect(path.Std(), target.Std()) == 0 ? target : CString();
}

bool DeleteCutFile(const CString& path)
{
    // Never what a link leads to.
    return zvos::DeleteDirect(path.Std()) == 0;
}

DirectFolder AttachmentsFolderOf(const CString& databasePath)
{
    return DirectFolder(FolderOf(databasePath), kAttachmentsFolderName);
}

bool IsOwnAttachmentFile(const DirectFolder& files, int32_t id) { return files.HoldsDirectly(AttachmentFileName(id)); }

bool IsOwnAttachmentFile(const CString& databasePath, int32_t id)
{
    return IsOwnAttachmentFile(AttachmentsFolderOf(databasePath), id);
}

bool FinishCutDrop(const CString& dropPath, const CutHeader& header, const std::unordered_set<int32_t>& live,
                   const std::atomic<bool>* stop)
{
    const CString database = CutFileDatabase(dropPath);
    // What the other cuts beside it keep stays theirs.
    std::unordered_set<int32_t> kept;
    for (const CutFile& file : CutFilesBeside(database)) {
        CutHeader other;
        if (file.path.CompareNoCase(dropPath) == 0 || ReadCutHeader(file.path, other) != 0 ||
            std::memcmp(other.token, header.token, kCutTokenSize) == 0)
            continue;
        for (int32_t id : other.FileIds()) kept.insert(id);
    }
    const DirectFolder files = AttachmentsFolderOf(database);
    for (int32_t id : header.FileIds()) {
        if (Stopped(stop)) return false;
        if (live.count(id) || kept.count(id)) continue;
        // Only its own file, never what a link leads to.
        zvos::HeldEntry file = files.Held().Open(AttachmentFileName(id).Std(), zvos::EntryUse::kChange);
        if (file.IsOpen()) file.Delete();
    }
    DeleteCutFile(dropPath);
    return true;
}

bool DeleteSupersededCutFiles(const CString& databasePath, const std::vector<int32_t>& ids,
                              const std::unordered_set<int32_t>& live, const std::atomic<bool>* stop)
{
    const std::unordered_set<int32_t> kept = HeldCutFileIds(databasePath);
    const DirectFolder files = AttachmentsFolderOf(databasePath);
    for (int32_t id : ids) {
        if (Stopped(stop)) return false;
        if (live.count(id) || kept.count(id)) continue;
        // Only its own file, never what a link leads to.
        zvos::HeldEntry file = files.Held().Open(AttachmentFileName(id).Std(), zvos::EntryUse::kChange);
        if (file.IsOpen()) file.Delete();
    }
    return true;
}

bool KeepCutFiles(const CString& attachmentsFolder, const CString& fromFolder, const CString& toFolder)
{
    const CString database = JoinPath(FolderOf(attachmentsFolder), kDatabaseFileName);
    const DirectFolder from(FolderOf(fromFolder), GetFileNameOfPath(fromFolder));
    const zvos::HeldFolder to(toFolder.Std());
    bool kept = true;
    for (const CutFile& file : CutFilesBeside(database)) {
        CutHeader header;
        if (file.state == CutFileState::Dropping || ReadCutHeader(file.path, header) != 0) continue;
        for (int32_t id : header.FileIds()) {
            const std::string name = AttachmentFileName(id).Std();
            if (zvos::AccessExists(JoinPath(toFolder, name.c_str()).Std())) continue;
            // A file reached through a link is not the cut's: it stays.
            zvos::HeldEntry file = from.Held().Open(name, zvos::EntryUse::kChange);
            if (!file.IsOpen()) {
                if (!zvos::IsNotThereError(file.Error()) && file.Error() != zvos::kErrorNotReachedDirectly)
                    kept = false;
                continue;
            }
            kept = file.MoveTo(to, name) == 0 && kept;
        }
    }
    return kept;
}
