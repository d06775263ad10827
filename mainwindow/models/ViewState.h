#pragma once
// CViewState: what the main view keeps per user between runs, read at its
// first update and written when its window goes (the view mode, row colour
// and font at once when they change). Read and written through the
// preferences interface, so the keys are those of core/prefs/PrefKeys.cpp:
// "Sort Info", "Showing Details", "Details Pane Width", "Current Type",
// "Current CategoryID", "latestView", "Row Color", "Font".
#include <cstdint>

#include "core/items/UniqueKey.h"
#include "mainwindow/models/RecordColumns.h"

class CAppPrefs;
class CDatabaseObj;
class CUserItem;

// View modes ("latestView").
enum ViewMode { kViewModeList = 0, kViewModeTree = 1, kViewModePanel = 2 };
constexpr int kDefaultDetailsWidth = 250;
// Wider than any screen the view is laid out on.
constexpr int kMaxDetailsWidth = 8192;
// The least the splitter leaves the records; a details pane as wide as the
// view less this keeps them in sight.
constexpr int kLeastRecordsWidth = 250;
constexpr uint32_t kDefaultRowColor = 0xFFFFFF;
constexpr int kLogFontSize = 60;
// A stored font's height (either sign) and width, in pixels, at most.
constexpr int kMaxFontPixels = 400;

struct CViewState {
    uint32_t sortKey = kDefaultSortKey;
    bool showingDetails = true;
    int detailsWidth = kDefaultDetailsWidth;
    uint8_t typeFilter[kUniqueKeySize] = {};
    uint8_t categoryFilter[kUniqueKeySize] = {};
    int viewMode = kViewModeList;
    uint32_t rowColor = kDefaultRowColor;
    // The stored list font, when one is stored.
    bool hasFont = false;
    uint8_t font[kLogFontSize] = {};
    // The display's text size, set before reading: the details width is
    // kept in the preferences as at 96 DPI, and shown grown with the text.
    int dpi = 96;

    CViewState();

    // Reads every key. A number outside its range reads as the key's default
    // (a stored file may hold anything): a sort key must name a column and
    // a direction, a width lie from 1 to kMaxDetailsWidth, a mode from 0 to
    // 2, a row colour be a plain RGB value and a font's numbers lie within
    // theirs (ReadFont).
    void Read(CAppPrefs& prefs, CUserItem* user);
    // The stored sort key, or the default.
    static uint32_t ReadSortKey(CAppPrefs& prefs, CUserItem* user);
    // The stored list font (a LOGFONTA) when there is one and its height,
    // width, weight, angles and face name are within range; else false and
    // font untouched.
    static bool ReadFont(CAppPrefs& prefs, CUserItem* user, uint8_t font[kLogFontSize]);
    // Writes what the shut-down writes: sort key, details flag, width (not a
    // width of 0) and both filters.
    void WriteOnClose(CAppPrefs& prefs, CUserItem* user) const;
    // Filters that name no type or category of the database become KEY_ALL;
    // the special keys are kept only when an item has that key.
    void DropMissingFilters(const CDatabaseObj& database);
};

// The details width laid out in a view of that client width: the stored one,
// unless it leaves the records less than kLeastRecordsWidth in a view wide
// enough for both; then the width that leaves them that much, never less
// than the default. So the records are never hidden by a wide pane.
int LaidOutDetailsWidth(int storedWidth, int clientWidth);
