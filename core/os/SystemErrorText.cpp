/*
 * Turns a system error code into the system's own message, or a numbered fallback when it has
 * none, and appends that to a caller's message.
 */
#include "core/os/SystemErrorText.h"

#include "core/os/FileSystemOs.h"

CString SystemErrorText(int code)
{
    if (code == 0 || code == -1) return CString();
    const std::string text = zvos::ErrorMessage(code);
    if (!text.empty()) return CString(text.c_str());
    CString fallback;
    fallback.Format("System error %d.", code);
    return fallback;
}

CString WithSystemReason(const CString& message, int code)
{
    const CString reason = SystemErrorText(code);
    // The two CRLF pairs leave a blank line between the message and the reason; with no reason the
    // message comes back unchanged.
    return reason.IsEmpty() ? message : message + "\r\n\r\n" + reason;
}
