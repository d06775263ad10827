#include "ZorvikanToolBar/band/PendingWebLogin.h"

#include <utility>

#include "core/link/WebAddress.h"

void CPendingWebLogin::Open(PendingWebLogin login, uint32_t nowMs)
{
    m_login = std::move(login);
    m_set = true;
    m_openedMs = nowMs;
}

void CPendingWebLogin::Drop()
{
    m_login = PendingWebLogin();
    m_set = false;
}

const PendingWebLogin* CPendingWebLogin::ForDocument(const CString& url, bool fill, uint32_t nowMs)
{
    if (!m_set) return nullptr;
    // Unsigned: right across a wrap of the clock.
    if (nowMs - m_openedMs > kLifetimeMs) {
        Drop();
        return nullptr;
    }
    // Another site's page, or a frame of one, never receives the login.
    if (!fill || !IsSameHost(url, m_login.address)) return nullptr;
    return &m_login;
}

void CPendingWebLogin::DocumentDone(bool top, bool filled)
{
    if (m_set && (filled || top)) Drop();
}
