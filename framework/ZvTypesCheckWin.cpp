// Builds only while the types ZvTypes.h gives portable files in the windows
// configuration are the platform headers' own: each of its typedefs here
// declares a name <windows.h> declared already, which C++ allows only for the
// same type (a different one would also break calls between portable and
// Win32-only files).
#include <windows.h>

#define ZV_PORTABLE
#include "framework/ZvTypes.h"
