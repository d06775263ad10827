/*
 * Reads the port and the receive time-out from the environment, falling back to the defaults for
 * anything unset, empty, not all digits or out of range.
 */
#include "sync/server/SyncPort.h"

#include <cstdlib>
#include <cstring>

int ParseSyncPort(const char* text)
{
    // At most five digits keeps the value within int; "70000" passes here and falls back to the
    // default below.
    if (!text || !*text || std::strlen(text) > 5) return kSyncServerPort;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return kSyncServerPort;
        value = value * 10 + (*p - '0');
    }
    return value <= 65535 ? value : kSyncServerPort;
}

int SyncServerPort() { return ParseSyncPort(std::getenv("ZV_SYNC_PORT")); }

int ParseSyncReceiveMs(const char* text)
{
    if (!text || !*text || std::strlen(text) > 6) return kSyncReceiveMs;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return kSyncReceiveMs;
        value = value * 10 + (*p - '0');
    }
    // For example, "50" is under 100 and gives 30000.
    return value >= 100 && value <= kSyncReceiveMs ? value : kSyncReceiveMs;
}

int SyncReceiveTimeoutMs() { return ParseSyncReceiveMs(std::getenv("ZV_SYNC_RECEIVE_MS")); }
