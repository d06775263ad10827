#include "sync/handheld/HandheldSchema.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "sync/handheld/HandheldResult.h"
#include "sync/handheld/HandheldStatement.h"
#include "sync/handheld/SQLiteDBWrapper.h"

namespace {

// Instructions between two looks at the clock.
const int kProgressInstructions = 1000;

// Each column of a table by what it holds: 'T' uid or text, 'I' integer,
// 'B' ciphered field, 'N' number of any kind. The write-back empties and
// refills the tables marked written: there a key, a unique column, NOT NULL
// or a conflict clause could make its rows replace, refuse or drop one
// another (the handheld keys a table by its first column, and the records
// also by their id, which the write-back keeps apart), and a table keyed
// WITHOUT ROWID (whose key columns are NOT NULL) would hold them in another
// order. The other tables are only read, and emptied: rules of their own
// change nothing of what is read, and they may have more columns (read by
// position).
struct ExpectedTable {
    const char* name;
    const char* columns;
    bool written;
    int uniqueColumn;  // besides the key; -1: none
};

const ExpectedTable kTables[] = {
    {"CATAGORIESTABLE", "TB", true, -1},
    {"TYPESTABLE", "TBIIBBBBBBBBBB", true, -1},
    {"CUSTOMTYPESTABLE", "TBIIBBBBBBBBBB", true, -1},
    {"RECORDSTABLE", "TIITTBBBBBBBBBBBITIBBI", true, 1},
    {"DATABASEINFOTABLE", "TIBBNTT", false, -1},
    {"DELETEDTYPESTABLE", "T", false, -1},
    {"DELETEDCATAGORIESTABLE", "T", false, -1},
    {"DELETEDRECORDSTABLE", "TI", true, -1},
    {"EDITEDTYPESTABLE", "T", false, -1},
    {"EDITEDCATAGORIESTABLE", "T", false, -1},
    {"EDITEDRECORDSTABLE", "TI", false, -1},
};

int PastDeadline(void* context)
{
    const int64_t* deadline = static_cast<const int64_t*>(context);
    return HandheldClockMs() >= *deadline ? 1 : 0;
}

bool SameName(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return true;
}

// Whether a table's definition has a conflict clause: it turns a row that
// a key or NOT NULL refuses into one that replaces another or is dropped,
// without a word. (A check refuses a row aloud: the write-back fails.)
// Quoted names and comments are not words.
bool HasConflictClause(const std::string& sql)
{
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t end = sql.find(close, i + 1);
            if (end == std::string::npos) return true;
            i = end + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            i = end == std::string::npos ? sql.size() : end + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            i = end == std::string::npos ? sql.size() : end + 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            const size_t start = i;
            while (i < sql.size() && ((sql[i] >= 'A' && sql[i] <= 'Z') || (sql[i] >= 'a' && sql[i] <= 'z') ||
                                      (sql[i] >= '0' && sql[i] <= '9') || sql[i] == '_' || sql[i] == '$'))
                ++i;
            if (SameName(sql.substr(start, i - start), "CONFLICT")) return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Whether values of the kind written into a column of this affinity read
// back as the kind: text stays text only under TEXT affinity, integers stay
// integers under INTEGER and NUMERIC, the ciphered fields are BLOBs that no
// affinity changes (TEXT and BLOB are what a handheld declares).
bool Fits(char kind, char affinity)
{
    switch (kind) {
    case 'T': return affinity == 'T';
    case 'I': return affinity == 'I' || affinity == 'N';
    case 'N': return affinity == 'I' || affinity == 'N' || affinity == 'R';
    default: return affinity == 'B' || affinity == 'T';
    }
}

// A TEXT or NULL column's bytes; a value of another type reads as no name.
std::string Text(CHandheldStatement& statement, int column)
{
    const void* data = nullptr;
    int length = 0;
    if (statement.Bytes(column, data, length) != kHandheldOk || !data) return std::string();
    return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

// A refusal and what it says.
int Refuse(std::string& why, const std::string& text)
{
    why = text;
    return kHandheldForeignSchema;
}

// A pragma's step that failed: rows of another shape refuse the file.
int PragmaFailed(int row, std::string& why, const std::string& what)
{
    return row == kHandheldBadRow ? Refuse(why, what + " cannot be read") : row;
}

// Every unique index of a written table is on one column the handheld keeps
// unique, over all rows.
int CheckUniqueIndexes(CSQLiteDBWrapper& db, const ExpectedTable& table, std::string& why)
{
    CHandheldStatement list(&db);
    const std::string sql = std::string("PRAGMA index_list(\"") + table.name + "\");";
    HH_CHECK(list.Prepare(sql.c_str()));
    std::vector<std::string> unique;
    int row;
    while ((row = list.NextRow(5)) == 1) {
        int64_t isUnique = 0, partial = 0;
        if (list.Integer(2, isUnique) != kHandheldOk || list.Integer(4, partial) != kHandheldOk)
            return PragmaFailed(kHandheldBadRow, why, std::string("the indexes of ") + table.name);
        if (isUnique == 0) continue;
        if (partial != 0) return Refuse(why, std::string(table.name) + " has a partial unique index");
        unique.push_back(Text(list, 1));
    }
    if (row < 0) return PragmaFailed(row, why, std::string("the indexes of ") + table.name);
    for (const std::string& index : unique) {
        CHandheldStatement info(&db);
        std::string quoted;
        for (char c : index) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        const std::string columns = "PRAGMA index_info(\"" + quoted + "\");";
        HH_CHECK(info.Prepare(columns.c_str()));
        int count = 0;
        while ((row = info.NextRow(3)) == 1) {
            int64_t column = -1;
            const bool allowed =
                info.Integer(1, column) == kHandheldOk && (column == 0 || column == table.uniqueColumn);
            if (!allowed || ++count > 1)
                return Refuse(why,
                              std::string(table.name) + " has a unique index on other columns than the handheld's");
        }
        if (row < 0) return PragmaFailed(row, why, std::string("the indexes of ") + table.name);
    }
    return kHandheldOk;
}

int CheckColumns(CSQLiteDBWrapper& db, const ExpectedTable& table, std::string& why)
{
    CHandheldStatement info(&db);
    const std::string sql = std::string("PRAGMA table_xinfo(\"") + table.name + "\");";
    HH_CHECK(info.Prepare(sql.c_str()));
    const size_t wanted = std::strlen(table.columns);
    size_t count = 0;
    int row;
    while ((row = info.NextRow(7)) == 1) {
        const std::string column = std::string("column ") + std::to_string(count + 1) + " of " + table.name;
        int64_t hidden = 0, notNull = 0, key = 0;
        if (info.Integer(6, hidden) != kHandheldOk || hidden != 0)
            return Refuse(why, column + " is generated or hidden");
        if (count < wanted && !Fits(table.columns[count], DeclaredAffinity(Text(info, 2).c_str())))
            return Refuse(why, column + " is declared " + Text(info, 2));
        ++count;
        if (!table.written) continue;
        // The handheld has no NOT NULL, and keys only its first column.
        if (info.Integer(3, notNull) != kHandheldOk || notNull != 0) return Refuse(why, column + " is NOT NULL");
        if (info.Integer(5, key) != kHandheldOk || (key != 0 && !(key == 1 && count == 1)))
            return Refuse(why, column + " is part of the key");
    }
    if (row < 0) return PragmaFailed(row, why, std::string("the columns of ") + table.name);
    if (count == 0) {  // no such table
        why = std::string(table.name) + " is missing";
        return kHandheldNotReadable;
    }
    if (count < wanted || (count > wanted && table.written))
        return Refuse(why, std::string(table.name) + " has " + std::to_string(count) + " columns, not " +
                               std::to_string(wanted));
    return table.written ? CheckUniqueIndexes(db, table, why) : kHandheldOk;
}

}  // namespace

int64_t HandheldClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void GuardHandheldConnection(CSQLiteDBWrapper& db, const int64_t* deadlineMs)
{
    db.ConfigFlag(SQLITE_DBCONFIG_DEFENSIVE, 1);
    db.ConfigFlag(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    db.SetProgressHandler(kProgressInstructions, &PastDeadline, const_cast<int64_t*>(deadlineMs));
}

char DeclaredAffinity(const char* declaredType)
{
    std::string type(declaredType ? declaredType : "");
    for (char& c : type)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT")) return 'I';
    if (has("CHAR") || has("CLOB") || has("TEXT")) return 'T';
    if (type.empty() || has("BLOB")) return 'B';
    if (has("REAL") || has("FLOA") || has("DOUB")) return 'R';
    return 'N';
}

int CheckHandheldSchema(CSQLiteDBWrapper& db, std::string& why)
{
    why.clear();
    CHandheldStatement objects(&db);
    if (int result = objects.Prepare("SELECT type, name, rootpage, sql FROM sqlite_master;")) {
        why = "it is not an SQLite database, or it is damaged";
        return result;
    }
    std::vector<bool> found(sizeof kTables / sizeof kTables[0], false);
    int row;
    while ((row = objects.NextRow(4)) == 1) {
        const std::string type = Text(objects, 0);
        const std::string name = Text(objects, 1);
        int64_t rootPage = 0;
        if (objects.Integer(2, rootPage) != kHandheldOk) return Refuse(why, "its list of tables cannot be read");
        if (type == "index") continue;
        // Views and triggers run queries of the file's own; a table without
        // pages of its own is a virtual table.
        if (type != "table" || rootPage <= 0)
            return Refuse(why, name + " is a " + (type == "table" ? std::string("virtual table") : type));
        size_t which = found.size();
        for (size_t i = 0; i < found.size(); ++i)
            if (SameName(name, kTables[i].name)) which = i;
        if (which == found.size()) continue;
        found[which] = true;
        if (kTables[which].written && HasConflictClause(Text(objects, 3)))
            return Refuse(why, name + " has a conflict clause");
    }
    if (row < 0) {
        if (row == kHandheldBadRow) return Refuse(why, "its list of tables cannot be read");
        why = "it is damaged";
        return row;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        if (!found[i]) {
            why = std::string(kTables[i].name) + " is missing";
            return kHandheldNotReadable;
        }
        if (int result = CheckColumns(db, kTables[i], why)) {
            if (why.empty()) why = "it is damaged";
            return result;
        }
    }
    return kHandheldOk;
}
