#pragma once
// The Windows-style scalar types and a few helper macros the code is written
// against. Win32-only files of the windows configuration get them from the
// platform headers. Files that build in both configurations (the build
// defines ZV_PORTABLE for them in the windows one) get them from here: on
// Windows the very types the platform headers declare (long is 32 bits
// there), without those headers, which cost each file about a second to
// compile; in the host configuration types of the same widths.

#include <cassert>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(ZV_PORTABLE)

#include <windows.h>

#else

typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
#if defined(_WIN32)
typedef unsigned long DWORD;
typedef long LONG;
typedef unsigned long ULONG;
// The platform headers turn these names into their ANSI functions' names;
// portable headers name functions of their own so (CString::LoadString). The
// same renaming here keeps one name for one function in every file (a
// missing one fails to link).
#ifndef LoadString
#define LoadString LoadStringA
#endif
#ifndef CreateFile
#define CreateFile CreateFileA
#endif
#ifndef GetTempPath
#define GetTempPath GetTempPathA
#endif
#ifndef GetUserName
#define GetUserName GetUserNameA
#endif
#else
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
#endif
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef int INT;
typedef unsigned int UINT;
typedef int BOOL;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char TCHAR;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef _T
#define _T(x) x
#endif

// Spelt as the platform headers spell them, so a portable file that also
// includes those headers sees no redefinition.
// clang-format off
#define MAKELONG(a, b) ((LONG) (((WORD) (((DWORD_PTR) (a)) & 0xffff)) | ((DWORD) ((WORD) (((DWORD_PTR) (b)) & 0xffff))) << 16))
#define LOWORD(l) ((WORD) (((DWORD_PTR) (l)) & 0xffff))
#define HIWORD(l) ((WORD) ((((DWORD_PTR) (l)) >> 16) & 0xffff))
// clang-format on

#endif

// Opaque position in a framework collection (CList, CMap).
struct ZvPosition;
typedef ZvPosition* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

#ifndef ASSERT
#define ASSERT(f) assert(f)
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif

// printf-style argument checking for our own formatting functions; MinGW
// names the archetype of the C runtime it formats with.
#if defined(__MINGW32__)
#define ZV_PRINTF_LIKE(fmt, first) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, first)))
#elif defined(__GNUC__)
#define ZV_PRINTF_LIKE(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define ZV_PRINTF_LIKE(fmt, first)
#endif
