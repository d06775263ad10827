#pragma once
// Overwrites what the calling thread's stack holds below the caller's frame.
// A function's locals stay on the stack after it returns until a later call
// goes that deep again: a file's text read through a buffer of its own, the
// system's conversions of a window's text, a record's values formatted for a
// line. The heap wipe does not reach them. Every page the thread has used
// below the caller's frame is zeroed where it is not zero already; the pages
// it never used, and the guard page below them, are not touched. In the host
// build it does nothing.
//
// Returns the number of bytes overwritten.
#include <cstddef>

size_t WipeUnusedStack();
