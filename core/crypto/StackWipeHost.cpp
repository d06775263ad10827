#include "core/crypto/StackWipe.h"

// The host build holds no window thread whose stack outlives a lock.
size_t WipeUnusedStack() { return 0; }
