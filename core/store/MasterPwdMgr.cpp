/*
 * Holds the process's single master-password key behind a mutex and hands out shared copies of it.
 * Every change goes through SetKey, so a reader gets either the old key or the new one, and the
 * old key is released outside the lock.
 */
#include "core/store/MasterPwdMgr.h"

#include <cstring>

#include "core/os/PathUtils.h"
#include "core/os/ProcessWide.h"

int CMasterPwdMgr::SetPassword(const CSecretString* password)
{
    BlowfishKeyPtr key;
    int result = 0;
    if (password && !password->IsEmpty()) {
        key = MakeBlowfishKey(*password);
        // A failed key still reaches SetKey below, so the manager ends without any key rather than
        // keeping the old one.
        if (!key) result = -1;
    }
    SetKey(std::move(key));
    return result;
}

void CMasterPwdMgr::ClearPassword() { SetKey(nullptr); }

BlowfishKeyPtr CMasterPwdMgr::GetKey() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_key;
}

void CMasterPwdMgr::SetKey(BlowfishKeyPtr key)
{
    BlowfishKeyPtr old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = std::move(m_key);
        m_key = std::move(key);
    }
    // old goes here, outside the lock; the schedule is wiped when its last
    // holder lets go.
}

int CMasterPwdMgr::StoreNewPassword(const CSecretString& password, const SaveWithKey& save)
{
    uint8_t verifier[kVerifierSize] = {};
    BlowfishKeyPtr key;
    if (!password.IsEmpty()) {
        key = MakeBlowfishKey(password);
        if (!key) return -1;
        MakeVerifierWithKey(key.get(), verifier);
    }
    // An empty password gives a null key and the all-zero verifier; without a save function
    // nothing is stored and -1 is returned.
    const int result = save ? save(verifier, key.get()) : -1;
    if (result == 0) SetKey(std::move(key));
    return result;
}

PasswordCheck CMasterPwdMgr::CheckPassword(const CString& userFolder, const CSecretString& password,
                                           DatabaseHead* head) const
{
    const DatabaseHead read =
        ReadDatabaseHead(userFolder.IsEmpty() ? CString() : JoinPath(userFolder, kDatabaseFileName));
    if (head) *head = read;
    return CheckPasswordAgainstHead(read, password);
}

std::shared_ptr<CMasterPwdMgr> GetMasterPwdMgr()
{
    static CProcessWide<CMasterPwdMgr> slot([] { return std::make_shared<CMasterPwdMgr>(); });
    return slot.Get();
}
