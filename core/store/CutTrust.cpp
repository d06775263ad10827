/*
 * Computes the seal that vouches for a cut's file, and tells whether a folder or file is reached
 * without a link. CutSealer derives its own key from the master key once, when it is built, and
 * wipes it when destroyed; Seal and Matches use only that derived key.
 */
#include "core/store/CutTrust.h"

#include <cstring>

#include "core/crypto/SecureZero.h"
#include "core/os/PathUtils.h"

namespace {

const uint8_t kSealKeySource[16] = {'Z', 'v', 'C', 'u', 't', 'S', 'e', '1', 'Z', 'v', 'C', 'u', 't', 'S', 'e', '2'};

}  // namespace

CutSealer::CutSealer(const BlowfishContext& masterKey)
{
    uint8_t key[sizeof kSealKeySource];
    // Encrypting the fixed block under the master key gives a seal key that differs from the
    // master key, yet only a holder of the master key can make it.
    BlowfishEncryptECB(&masterKey, kSealKeySource, key, sizeof key);
    BlowfishInit(&m_key, key, sizeof key);
    SecureZero(key, sizeof key);
}

CutSealer::~CutSealer() { SecureZero(&m_key, sizeof m_key); }

void CutSealer::Seal(const uint8_t* data, size_t size, uint8_t seal[kCutSealSize]) const
{
    uint8_t state[8];
    const uint64_t length = size;
    // The length goes in first, so 3 bytes and the same 3 bytes with five zeros added seal
    // differently, though both pad to one block.
    for (int i = 0; i < 8; ++i) state[i] = static_cast<uint8_t>(length >> (56 - 8 * i));
    BlowfishEncryptECB(&m_key, state, state, 8);
    for (size_t at = 0; at < size; at += 8) {
        for (size_t i = 0; i < 8 && at + i < size; ++i) state[i] ^= data[at + i];
        BlowfishEncryptECB(&m_key, state, state, 8);
    }
    std::memcpy(seal, state, kCutSealSize);
}

bool CutSealer::Matches(const uint8_t* data, size_t size, const uint8_t* seal) const
{
    uint8_t made[kCutSealSize];
    Seal(data, size, made);
    uint8_t differ = 0;
    // All eight bytes are ORed together rather than stopping at the first difference.
    for (size_t i = 0; i < kCutSealSize; ++i) differ |= made[i] ^ seal[i];
    return differ == 0;
}

DirectFolder::DirectFolder(const CString& parent, const CString& name)
    : m_path(JoinPath(parent, name)), m_folder(zvos::HeldFolder(parent.Std()), name.Std())
{}

bool IsReachedDirectly(const CString& folder, const CString& name)
{
    return zvos::HeldFolder(folder.Std()).HoldsFile(name.Std());
}

bool IsReachedDirectly(const CString& path) { return zvos::IsReachedDirectly(path.Std()); }
