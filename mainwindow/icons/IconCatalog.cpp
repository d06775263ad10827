/*
 * Holds the rules for custom icon files and the chooser's grid: number-to-name mapping, id
 * parsing, the free-number search, and splitting a multi-select file dialog's result. It also
 * holds CIconChooserModel's selection and scroll arithmetic. Built-in icons take the first
 * kBuiltInIconCount grid positions, reordered by BuiltInGridCell, and custom ids follow in the
 * order given to the model.
 */
#include "mainwindow/icons/IconCatalog.h"

#include <algorithm>
#include <cctype>

#include "core/items/BaseItem.h"

std::string IconFileName(int id) { return std::to_string(id) + ".png"; }

// Case-insensitive check of the text after the last dot: "7.PNG" passes, while "7.png.bak" and
// "png" do not.
bool IsIconFileName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return ext == "png";
}

// "12.png" gives 12 and "x.png" gives 0. The result is cut to 16 bits, so "70000.png" gives 4464
// and "-1.png" gives 65535.
uint16_t IconIdFromFileName(const std::string& fileName)
{
    // atoi over the name without its extension: digits after a sign count.
    uint32_t value = 0;
    size_t i = 0;
    while (i < fileName.size() && (fileName[i] == ' ' || fileName[i] == '\t')) ++i;
    bool negative = false;
    if (i < fileName.size() && (fileName[i] == '+' || fileName[i] == '-')) negative = fileName[i++] == '-';
    for (; i < fileName.size() && std::isdigit((unsigned char)fileName[i]); ++i)
        value = value * 10 + (uint32_t)(fileName[i] - '0');
    return static_cast<uint16_t>(negative ? 0u - value : value);
}

// Tries numbers from kFirstAddedIconNumber through 65535 in order; 0 means all are taken.
int NextFreeIconNumber(const std::function<bool(const std::string&)>& exists)
{
    for (int n = kFirstAddedIconNumber; n <= 0xFFFF; ++n)
        if (!exists(IconFileName(n))) return n;
    return 0;
}

// A single choice arrives as one full path and is returned as it is. A multiple choice arrives as
// the folder and then the names, so "C:\pics", "a.png", "b.png" become C:\pics\a.png and
// C:\pics\b.png. Parsing stops at an empty string or the buffer's end.
std::vector<std::string> SplitChosenFiles(const char* buffer, size_t size)
{
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < size && buffer[i]) {
        const size_t start = i;
        while (i < size && buffer[i]) ++i;
        parts.emplace_back(buffer + start, i - start);
        ++i;
    }
    if (parts.size() <= 1) return parts;
    std::string folder = parts[0];
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<std::string> paths;
    for (size_t k = 1; k < parts.size(); ++k) paths.push_back(folder + parts[k]);
    return paths;
}

// Returns the highest id among the built-in ones and the custom ids up to kMaxImageListIconId;
// larger custom ids are ignored.
int ImageListLastId(const std::vector<uint16_t>& customIds)
{
    int last = kBuiltInIconCount - 1;
    for (uint16_t id : customIds)
        if (id <= kMaxImageListIconId) last = std::max(last, (int)id);
    return last;
}

// For values below 64 this swaps the row and column of an 8-wide grid: 3 gives 24 and 24 gives 3.
// Because it undoes itself, SelectIconId and GetSelectedIconId can both use it.
int BuiltInGridCell(int id) { return id / 8 + 8 * (id % 8); }

void CIconChooserModel::SelectIconId(int id)
{
    if (id < kBuiltInIconCount) {
        m_selected = BuiltInGridCell(id);
        return;
    }
    // A custom id the model does not hold leaves the selection unchanged.
    const auto it = std::find(m_customIds.begin(), m_customIds.end(), (uint16_t)id);
    if (it != m_customIds.end()) m_selected = kBuiltInIconCount + (int)(it - m_customIds.begin());
}

int CIconChooserModel::GetSelectedIconId() const
{
    if (m_selected < kBuiltInIconCount) return BuiltInGridCell(m_selected);
    const size_t k = (size_t)(m_selected - kBuiltInIconCount);
    // Returns -1 when the selection lies past the custom ids.
    return k < m_customIds.size() ? m_customIds[k] : -1;
}

bool CIconChooserModel::OffersDeletion() const
{
    return CanDeleteSelected() && GetSelectedIconId() >= kFirstAddedIconNumber;
}

CIconChooserModel::Scroll CIconChooserModel::ComputeScroll() const
{
    Scroll s;
    // Eight icons per row, rounded up: 70 icons give 9 rows and maxRow 8. The bar is enabled only
    // when custom icons exist.
    const int rows = (GetTotal() + 7) / 8;
    s.maxRow = rows - 1;
    s.enabled = GetTotal() > kBuiltInIconCount;
    // A built-in selection wants row 0. A custom one at custom index k wants k / 8 + 1, so index
    // 10 gives row 2.
    const int wanted = m_selected < kBuiltInIconCount ? 0 : (m_selected - kBuiltInIconCount) / 8 + 1;
    // As the system keeps a scroll bar's position: no further than one page
    // from the end of the range.
    const int highest = std::max(0, s.maxRow - s.page + 1);
    s.position = std::clamp(wanted, 0, highest);
    return s;
}

// Returns icon when it is a built-in id or has a picture, otherwise fallback under the same test,
// otherwise kDefaultItemIcon. Negative ids never pass.
int ShownIconId(int icon, int fallback, const std::function<bool(int id)>& havePicture)
{
    auto shown = [&havePicture](int id) { return id >= 0 && (id < kBuiltInIconCount || havePicture(id)); };
    if (shown(icon)) return icon;
    if (shown(fallback)) return fallback;
    return kDefaultItemIcon;
}
