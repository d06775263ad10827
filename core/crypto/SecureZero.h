#pragma once
#include <cstddef>

// Overwrites n bytes with zeros in a way the compiler may not drop as a dead
// store: for key schedules and password copies that are about to be freed.
void SecureZero(void* p, size_t n);

class CString;
// Zeros a password text's whole buffer, then empties it.
void SecureWipe(CString& text);

// Wipes a CString when the scope ends: for a passing copy of a record's text,
// which freed as it is would stay readable in the heap.
class ScopedWipe {
public:
    explicit ScopedWipe(CString& text) : m_text(text) {}
    ~ScopedWipe() { SecureWipe(m_text); }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
    CString& m_text;
};
