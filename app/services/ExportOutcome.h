#pragma once
// What writing an export or a backup came to, as its command tells it.
#include "framework/CString.h"

struct ExportOutcome {
    // The records' file stands, whole.
    bool written = false;
    // What the user is told in place of the success message (empty: the
    // success message): why nothing was written, in the system's words where
    // it gave them, or which attachments a written folder lacks.
    CString problem;
};
