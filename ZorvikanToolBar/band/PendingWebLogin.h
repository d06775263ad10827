#pragma once
// CPendingWebLogin: the web login a band opened, waiting for its page. It
// serves the one navigation it was opened for: a document of the login's
// host that completes meanwhile (the page, or a frame of it) is filled with
// it, once. The completion of the browser's own page ends it, filled or not
// (a page of another host, one without a login field, a redirect elsewhere),
// and so does a short time without that completion; so it never types into
// a page the user opens later on their own.
#include <cstdint>

#include "core/crypto/SecretString.h"
#include "framework/CString.h"

// The login as it was when it was opened: its address, user name and
// password.
struct PendingWebLogin {
    CString address;
    CString userName;
    CSecretString password;
};

class CPendingWebLogin {
public:
    // How long a login waits for its page at most.
    static const uint32_t kLifetimeMs = 30000;

    // A login opened at nowMs (milliseconds of a clock that may wrap);
    // replaces the one before.
    void Open(PendingWebLogin login, uint32_t nowMs);
    // Forgets the login (its password wiped).
    void Drop();
    bool IsSet() const { return m_set; }

    // A document completed at nowMs: top for the browser's own page (not a
    // frame), url its address. The login to fill it with, or null: the
    // login's own host only, and only while fill is allowed (Auto Submit).
    // A login past its lifetime is dropped first.
    const PendingWebLogin* ForDocument(const CString& url, bool fill, uint32_t nowMs);
    // The document's handling is over: filled, the login is used up; the
    // completion of the browser's own page ends it in any case.
    void DocumentDone(bool top, bool filled);

private:
    PendingWebLogin m_login;
    bool m_set = false;
    uint32_t m_openedMs = 0;
};
