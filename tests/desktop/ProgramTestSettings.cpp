// The settings only the tests' build of the program reads, from its
// environment, before the program starts; the program a user runs reads
// none of them:
//   ZV_DATA_ROOT     a scratch data root, so that a test never touches a
//                    user's data;
//   ZV_SYNC_HOLD_AT  "<moment>:<file>": a new user's first sync is held for
//                    good at that moment (SetSyncMomentObserver), where the
//                    test ends the program as a power cut would; the session
//                    first makes the file, new, as the sign that it is there;
//   ZV_MOVE_HOLD_AT  "<moment>:<file>": Options' move of the user's folder is
//                    held for good at that moment (SetFolderMoveMomentObserver),
//                    with the same sign;
//   ZV_CUT_HOLD_AT   "<moment>:<file>": a cut of records or its paste is held
//                    for good at that moment (SetCutMomentObserver), with the
//                    same sign.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"

namespace {

void HoldIfAskedBy(const char* variable, const char* moment)
{
    const char* text = std::getenv(variable);
    const size_t length = std::strlen(moment);
    if (!text || std::strncmp(text, moment, length) != 0 || text[length] != ':') return;
    const HANDLE sign = ::CreateFileA(text + length + 1, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (sign != INVALID_HANDLE_VALUE) ::CloseHandle(sign);
    for (;;) ::Sleep(INFINITE);
}

void HoldIfAsked(const char* moment) { HoldIfAskedBy("ZV_SYNC_HOLD_AT", moment); }

void HoldMoveIfAsked(const char* moment) { HoldIfAskedBy("ZV_MOVE_HOLD_AT", moment); }

void HoldCutIfAsked(const char* moment) { HoldIfAskedBy("ZV_CUT_HOLD_AT", moment); }

struct TestSettings {
    TestSettings()
    {
        char root[MAX_PATH + 1] = {};
        const DWORD n = ::GetEnvironmentVariableA("ZV_DATA_ROOT", root, sizeof(root));
        if (n > 0 && n < sizeof(root)) CAppPrefMgr::ReplaceInstance(std::make_shared<CAppPrefMgr>(CString(root)));
        SetSyncMomentObserver(&HoldIfAsked);
        SetFolderMoveMomentObserver(&HoldMoveIfAsked);
        SetCutMomentObserver(&HoldCutIfAsked);
    }
} g_testSettings;

}  // namespace
