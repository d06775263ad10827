#pragma once
// Files of a cut and notes of a paste built by hand, byte for byte, as the
// tests of the cut's files read and compare them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/items/ItemPacking.h"
#include "core/store/CutStore.h"

namespace cutfix {

// Little-endian numbers and the checksum, as the tests write them.
inline void U32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline void U16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
inline void Crc(std::string& out)
{
    const uint16_t crc = PackedItemCrc(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    out.push_back(static_cast<char>(crc >> 8));
    out.push_back(static_cast<char>(crc));
}
// Blowfish in counter mode, block by block: the nonce's two big-endian words
// with the block number in the low one.
inline void Counter(const BlowfishContext& key, const uint8_t nonce[8], std::string& data)
{
    for (size_t at = 0, n = 0; at < data.size(); at += 8, ++n) {
        const uint32_t in[2] = {(uint32_t)nonce[0] << 24 | nonce[1] << 16 | nonce[2] << 8 | nonce[3],
                                ((uint32_t)nonce[4] << 24 | nonce[5] << 16 | nonce[6] << 8 | nonce[7]) ^ (uint32_t)n};
        uint32_t out[2];
        BlowfishEncryptBlock(&key, in, out);
        for (size_t i = 0; i < 8 && at + i < data.size(); ++i)
            data[at + i] ^= static_cast<char>((i < 4 ? out[0] >> (24 - 8 * i) : out[1] >> (24 - 8 * (i - 4))) & 0xFF);
    }
}
// The seal: a CBC-MAC, from a zero block, of the length as eight big-endian
// bytes and the bytes (the last block padded with zeros), under the master
// key's encryption of "ZvCutSe1ZvCutSe2".
inline std::string Seal(const BlowfishContext& master, const std::string& data)
{
    uint8_t keyBytes[16];
    BlowfishEncryptECB(&master, reinterpret_cast<const uint8_t*>("ZvCutSe1ZvCutSe2"), keyBytes, 16);
    BlowfishContext key;
    BlowfishInit(&key, keyBytes, 16);
    std::string blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(static_cast<char>(static_cast<uint64_t>(data.size()) >> (56 - 8 * i)));
    blocks += data;
    blocks.resize((blocks.size() + 7) / 8 * 8, '\0');
    uint8_t state[8] = {};
    for (size_t at = 0; at < blocks.size(); at += 8) {
        for (int i = 0; i < 8; ++i) state[i] ^= static_cast<uint8_t>(blocks[at + i]);
        BlowfishEncryptECB(&key, state, state, 8);
    }
    return std::string(reinterpret_cast<const char*>(state), 8);
}

const uint8_t kToken[kCutTokenSize] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF};
const uint8_t kCutKeyBytes[kCutKeySize] = {'c', 'u', 't', '-', 'k', 'e', 'y', '-',
                                           '0', '1', '2', '3', '4', '5', '6', '7'};
const uint8_t kNonce[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
// The moments a file of version 3 holds: the cut's, and the last change of
// each of its two records.
constexpr int32_t kCutTime = 1700000123;
constexpr int32_t kFirstTime = 1690000001;
constexpr int32_t kSecondTime = 0x12345678;
// Where the nonce, and the second entry's flags byte, lie in a file of the
// two records below, of that version (1 and 2 have no moments).
constexpr size_t NonceAt(int version = 3)
{
    return version >= 3 ? 8 + 16 + 4 + 4 + 2 * (4 + 8 + 8 + 1 + 4) + 1 + 24 : 8 + 16 + 4 + 2 * (4 + 8 + 8 + 1) + 1 + 24;
}
constexpr size_t SecondFlagsAt(int version = 3)
{
    return version >= 3 ? 8 + 16 + 4 + 4 + (4 + 8 + 8 + 1 + 4) + 4 + 8 + 8 : 8 + 16 + 4 + (4 + 8 + 8 + 1) + 4 + 8 + 8;
}

// A cut of two records (ids 0x1A2B with an attachment, 0x77 without), in
// the given version: its key under the master key, or in the clear (null:
// a user without a password); versions 2 and 3 sealed under the master key.
// The flags byte of each entry: 1 its attachment kept, 2 its record settled.
// Version 3 holds the moments above (little-endian, the cut's after the
// token, each record's after its flags).
inline std::string File(const BlowfishContext* master, int version = 3, const uint8_t* nonce = kNonce,
                        const uint8_t* token = kToken, int32_t firstId = 0x1A2B, uint8_t firstFlags = 1,
                        uint8_t secondFlags = 0)
{
    std::string file("ZVCUT\0\0\0", 8);
    file[6] = static_cast<char>(version);
    file.append(reinterpret_cast<const char*>(token), kCutTokenSize);
    if (version >= 3) U32(file, static_cast<uint32_t>(kCutTime));
    U32(file, 2);
    U32(file, static_cast<uint32_t>(firstId));
    file += std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + std::string("\x11\x12\x13\x14\x15\x16\x17\x18", 8);
    file.push_back(static_cast<char>(firstFlags));
    if (version >= 3) U32(file, static_cast<uint32_t>(kFirstTime));
    U32(file, 0x77);
    file += std::string("\x21\x22\x23\x24\x25\x26\x27\x28", 8) + std::string("\x31\x32\x33\x34\x35\x36\x37\x38", 8);
    file.push_back(static_cast<char>(secondFlags));
    if (version >= 3) U32(file, static_cast<uint32_t>(kSecondTime));
    file.push_back(master ? 1 : 0);  // the key's form
    uint8_t sealed[24] = {};
    std::memcpy(sealed, kCutKeyBytes, sizeof kCutKeyBytes);
    if (master) BlowfishEncryptECB(master, sealed, sealed, sizeof sealed);
    file.append(reinterpret_cast<const char*>(sealed), sizeof sealed);
    file.append(reinterpret_cast<const char*>(nonce), 8);
    std::string secrets;
    const std::string text = "Zorvikan Zkv File -v3.0\r\nline of card\r\nline of mail\r\n";
    U32(secrets, static_cast<uint32_t>(text.size()));
    secrets += text;
    U16(secrets, 8);
    secrets += "card.txt";
    U16(secrets, 6);
    secrets += "K3y-Of";
    U16(secrets, 0);
    U16(secrets, 0);
    Crc(secrets);
    BlowfishContext cutKey;
    BlowfishInit(&cutKey, kCutKeyBytes, sizeof kCutKeyBytes);
    Counter(cutKey, nonce, secrets);
    U32(file, static_cast<uint32_t>(secrets.size()));
    file += secrets;
    if (version >= 2 && master) file += Seal(*master, file);
    Crc(file);
    return file;
}

// A note of a paste: the cut's token, the uids, the moves (the cut's id, this
// database's), sealed under the master key or not (null).
inline std::string Note(const BlowfishContext* master, const std::vector<std::string>& uids,
                        const std::vector<std::pair<uint32_t, uint32_t>>& moves, const uint8_t* token = kToken)
{
    std::string note("ZVCUTIN\2", 8);
    note.append(reinterpret_cast<const char*>(token), kCutTokenSize);
    U32(note, static_cast<uint32_t>(uids.size()));
    for (const std::string& uid : uids) note += uid;
    U32(note, static_cast<uint32_t>(moves.size()));
    for (const auto& move : moves) {
        U32(note, move.first);
        U32(note, move.second);
    }
    note.push_back(master ? 1 : 0);
    if (master) note += Seal(*master, note);
    Crc(note);
    return note;
}

// The bytes with the checksum at their end made again (a changed file that
// a checksum alone would take).
inline std::string Rechecked(std::string bytes)
{
    bytes.resize(bytes.size() - 2);
    Crc(bytes);
    return bytes;
}

// The file an earlier version of the program kept of a cut beside the
// database, built byte for byte from its layout (version 1, no seal): the
// token, each record's id, its uid and the uid it would come back with, its
// flags (1: its attachment kept); the cut's key under the master key (the
// key and eight zeros, Blowfish ECB); the nonce; the text and each
// attachment's name and key under the cut's key (counter mode), with their
// checksum; the file's checksum.
struct OlderEntry {
    int32_t id;
    const uint8_t* uid;
    std::string name, key;  // both empty: no attachment
};
inline std::string OlderCutFile(const BlowfishContext& master, const uint8_t token[16],
                                const std::vector<OlderEntry>& entries, const std::string& text)
{
    static const uint8_t kKey[16] = {'o', 'l', 'd', 'e', 'r', '-', 'c', 'u', 't', '-', 'k', 'e', 'y', '-', '1', '6'};
    static const uint8_t kNonce[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    std::string file("ZVCUT\0\1\0", 8);
    file.append(reinterpret_cast<const char*>(token), 16);
    U32(file, static_cast<uint32_t>(entries.size()));
    std::string secrets;
    U32(secrets, static_cast<uint32_t>(text.size()));
    secrets += text;
    for (size_t i = 0; i < entries.size(); ++i) {
        U32(file, static_cast<uint32_t>(entries[i].id));
        file.append(reinterpret_cast<const char*>(entries[i].uid), 8);
        file += std::string(7, '\x5A') + static_cast<char>(i);
        file.push_back(entries[i].name.empty() ? 0 : 1);
        for (const std::string* part : {&entries[i].name, &entries[i].key}) {
            U16(secrets, static_cast<uint16_t>(part->size()));
            secrets += *part;
        }
    }
    file.push_back(1);
    uint8_t sealed[24] = {};
    std::memcpy(sealed, kKey, sizeof kKey);
    BlowfishEncryptECB(&master, sealed, sealed, sizeof sealed);
    file.append(reinterpret_cast<const char*>(sealed), sizeof sealed);
    file.append(reinterpret_cast<const char*>(kNonce), sizeof kNonce);
    Crc(secrets);
    BlowfishContext cutKey;
    BlowfishInit(&cutKey, kKey, sizeof kKey);
    Counter(cutKey, kNonce, secrets);
    U32(file, static_cast<uint32_t>(secrets.size()));
    file += secrets;
    Crc(file);
    return file;
}

}  // namespace cutfix
