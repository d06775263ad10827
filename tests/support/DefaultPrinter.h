#pragma once
// The print preview draws on Wine's default printer: scripts/test.sh sets up
// a CUPS PDF queue for it when it can. Tests of the preview skip without one.
// Windows build only; link winspool.
#include <windows.h>
#include <winspool.h>

#include <string>

namespace zvtest {

// Why Wine has no default printer to preview on (empty when it has one).
inline std::string NoDefaultPrinter()
{
    char name[256] = {};
    DWORD size = sizeof name;
    if (::GetDefaultPrinterA(name, &size)) return "";
    return "Wine sees no default printer (scripts/test.sh sets up a CUPS PDF queue when it can)";
}

}  // namespace zvtest
