#pragma once
// A failure told in the system's own words ("Disk full.") rather than by
// its error code ("error 112"): every message about a file that could not
// be written or read that has the system's code says it this way.
#include "framework/CString.h"

// The system's text for an error code it gave (GetLastError's on Windows,
// errno's on the host); "System error N." for a code it has no text for;
// empty for 0 and for -1 (a failure without a system code).
CString SystemErrorText(int code);
// The message, followed on a line of its own by the system's words for the
// code when there are any.
CString WithSystemReason(const CString& message, int code);
