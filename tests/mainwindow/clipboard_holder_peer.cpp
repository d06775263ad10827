// Another program that holds the clipboard open for a while, as clipboard
// managers do for a moment: argv[1] names an event it sets once it holds the
// clipboard, argv[2] how many milliseconds it holds it.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    HANDLE held = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    if (!held) return 3;
    if (!::OpenClipboard(nullptr)) return 4;
    ::SetEvent(held);
    ::Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    ::CloseClipboard();
    ::CloseHandle(held);
    return 0;
}
