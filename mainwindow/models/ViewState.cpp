/*
 * Loads and saves the per-user view settings through CAppPrefs, replacing any out-of-range stored
 * number with its default. Read checks each value as it arrives and scales the width to the
 * display's DPI, WriteOnClose scales it back, and DropMissingFilters resets filters the opened
 * database no longer knows.
 */
#include "mainwindow/models/ViewState.h"

#include <algorithm>
#include <cstring>

#include "core/items/FilterKeys.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "toolkit/dpi/DpiScale.h"

CViewState::CViewState()
{
    std::memcpy(typeFilter, KEY_ALL, kUniqueKeySize);
    std::memcpy(categoryFilter, KEY_ALL, kUniqueKeySize);
}

namespace {

int32_t LittleEndianInt(const uint8_t* p)
{
    // Assembles the four bytes low byte first, so the stored font reads the same whatever the
    // host's byte order.
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

bool Within(int32_t value, int32_t least, int32_t most) { return value >= least && value <= most; }

// A LOGFONTA's numbers: height, width, escapement, orientation and weight
// (32 bits each), eight bytes of flags, then a face name of 32 characters
// ending in a zero.
bool IsFontInRange(const uint8_t* f)
{
    // Offsets 0 to 16 are height, width, escapement, orientation and weight; offset 28 starts the
    // face name, which must hold a zero within its 32 bytes.
    return Within(LittleEndianInt(f), -kMaxFontPixels, kMaxFontPixels) &&
           Within(LittleEndianInt(f + 4), 0, kMaxFontPixels) && Within(LittleEndianInt(f + 8), -3600, 3600) &&
           Within(LittleEndianInt(f + 12), -3600, 3600) && Within(LittleEndianInt(f + 16), 0, 1000) &&
           std::memchr(f + 28, 0, 32) != nullptr;
}

}  // namespace

void CViewState::Read(CAppPrefs& prefs, CUserItem* user)
{
    sortKey = ReadSortKey(prefs, user);
    showingDetails = prefs.GetShowingDetails(user);
    detailsWidth = prefs.GetDetailsPaneWidth(user);
    // Checked before scaling, because the stored value is at 96 DPI; a stored 0 or 9000 becomes
    // 250.
    if (!Within(detailsWidth, 1, kMaxDetailsWidth)) detailsWidth = kDefaultDetailsWidth;
    detailsWidth = ScaleToDpi(detailsWidth, dpi);
    prefs.GetCurrentType(user, typeFilter);
    prefs.GetCurrentCategory(user, categoryFilter);
    viewMode = prefs.GetLatestView(user);
    if (viewMode < kViewModeList || viewMode > kViewModePanel) viewMode = kViewModeList;
    rowColor = prefs.GetRowColor(user);
    if (rowColor > 0xFFFFFF) rowColor = kDefaultRowColor;
    hasFont = ReadFont(prefs, user, font);
}

uint32_t CViewState::ReadSortKey(CAppPrefs& prefs, CUserItem* user)
{
    const uint32_t key = (uint32_t)prefs.GetSortInfo(user);
    // Bits 16 and up must be 0 or 1, so a key such as 0x00020000 falls back to kDefaultSortKey.
    return SortColumnOf(key) < kRecordColumnCount && (key >> 16) <= 1 ? key : kDefaultSortKey;
}

bool CViewState::ReadFont(CAppPrefs& prefs, CUserItem* user, uint8_t font[kLogFontSize])
{
    BYTE stored[kLogFontSize] = {};
    if (!prefs.GetFont(user, stored) || !IsFontInRange(stored)) return false;
    std::memcpy(font, stored, kLogFontSize);
    return true;
}

void CViewState::WriteOnClose(CAppPrefs& prefs, CUserItem* user) const
{
    prefs.SetSortInfo(user, (int)sortKey);
    prefs.SetShowingDetails(user, showingDetails ? 1 : 0);
    if (detailsWidth != 0) prefs.SetDetailsPaneWidth(user, ScaleFromDpi(detailsWidth, dpi));
    prefs.SetCurrentType(user, typeFilter);
    prefs.SetCurrentCategory(user, categoryFilter);
}

void CViewState::DropMissingFilters(const CDatabaseObj& database)
{
    if (!database.GetTypes().ContainsKey(typeFilter)) std::memcpy(typeFilter, KEY_ALL, kUniqueKeySize);
    if (!database.GetCategories().ContainsKey(categoryFilter)) std::memcpy(categoryFilter, KEY_ALL, kUniqueKeySize);
}

int LaidOutDetailsWidth(int storedWidth, int clientWidth)
{
    const int most = clientWidth - kLeastRecordsWidth;
    if (storedWidth <= most) return storedWidth;
    // Example: stored 900 in a client 800 wide gives most 550, min(900, 250) = 250, result 550; in
    // a client 400 wide most is 150 and the default 250 wins.
    return std::max(most, std::min(storedWidth, kDefaultDetailsWidth));
}
