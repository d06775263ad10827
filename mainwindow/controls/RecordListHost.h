#pragma once
// IRecordListHost: what the record list asks of the display that owns it:
// the sort key its type-ahead follows, whether its rows are shown now, the
// names and the mask its cells are written with, the icon shown for a record
// and the colour of its even rows.
#include <cstdint>

class CBaseItem;
class CDatabaseObj;

class IRecordListHost {
public:
    virtual uint32_t GetListSortKey() const = 0;
    // Cell texts are made only while the list mode shows the rows.
    virtual bool IsListShown() const = 0;
    virtual CDatabaseObj& GetListDatabase() = 0;
    // Masked fields are written in clear.
    virtual bool IsListRevealing() const = 0;
    // The icon shown for a record: never a blank cell.
    virtual int ShownIconOf(const CBaseItem& item) const = 0;
    virtual uint32_t GetListRowColor() const = 0;

protected:
    ~IRecordListHost() = default;
};
