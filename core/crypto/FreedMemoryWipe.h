#pragma once
// Overwrites the memory that the heaps of the process hold free: the
// system's heap and the C runtime's. What the system, the common controls and
// the runtime free is not wiped, and their copies of a text stay readable in
// it: the conversions of a window's text between the code page and UTF-16,
// an edit box's buffer, its undo text and the copy it makes of what it
// replaces, the layout of every line it shows. Each free block is taken
// through the heap's own allocator, zeroed and given back, and each block in
// use is grown in place over its unused tail, which is zeroed, and shrunk
// back, so the heap stays whole and nothing in use is touched. While it
// runs, other threads wait for those heaps. In the host build it does
// nothing.
//
// Returns the number of bytes overwritten.
#include <cstddef>

size_t WipeFreedHeapMemory();
