#include "core/crypto/FreedMemoryWipe.h"

// The host's allocator is watched by the sanitizers; there is no system's
// memory of windows to wipe.
size_t WipeFreedHeapMemory() { return 0; }
