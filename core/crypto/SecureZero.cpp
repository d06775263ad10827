#include "core/crypto/SecureZero.h"

#include "framework/CString.h"

void SecureZero(void* p, size_t n)
{
    if (!p) return;
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--) *v++ = 0;
    // Tell the optimiser the zeros are read, so the loop cannot be removed
    // even when the memory is freed right after.
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

void SecureWipe(CString& text)
{
    // The whole buffer, not only the text: a trim or a cut leaves the old
    // characters past the text's end. Growing up to the capacity does not
    // move the buffer.
    const int room = (int)text.Std().capacity();
    SecureZero(text.GetBuffer(room), (size_t)room);
    text.ReleaseBuffer(0);
    text.Empty();
}
