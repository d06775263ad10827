#include "sync/server/SyncPort.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int ParseSyncPort(const char* text)
{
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
    return value >= 100 && value <= kSyncReceiveMs ? value : kSyncReceiveMs;
}

int SyncReceiveTimeoutMs() { return ParseSyncReceiveMs(std::getenv("ZV_SYNC_RECEIVE_MS")); }

void HoldSessionIfAsked(const char* moment)
{
    const char* text = std::getenv("ZV_SYNC_HOLD_AT");
    const size_t length = std::strlen(moment);
    if (!text || std::strncmp(text, moment, length) != 0 || text[length] != ':') return;
    if (std::FILE* sign = std::fopen(text + length + 1, "wb")) std::fclose(sign);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
