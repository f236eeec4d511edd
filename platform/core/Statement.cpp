// Statement (Database.h): a prepared statement of the shared connection.
#include "platform/core/ColumnValues.h"
#include "platform/core/Connection.h"

using namespace dbcore;

// The thread check runs only for a live statement; a moved-from object has a null st_, and
// finalizing null does nothing.
Statement::~Statement()
{
    if (st_)
        requireOwnerThread(db_);
    sqlite3_finalize(st_);
}
Statement::Statement(Statement&& o) noexcept : st_(o.st_), db_(o.db_) { o.st_ = nullptr; }
Statement& Statement::operator=(Statement&& o) noexcept
{
    // Self-move is skipped because finalizing first would destroy the statement being taken over.
    if (this != &o) {
        if (st_)
            requireOwnerThread(db_);
        sqlite3_finalize(st_);
        st_ = o.st_;
        db_ = o.db_;
        o.st_ = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const Variant& value)
{
    requireOwnerThread(db_);
    bindValue(db_, st_, index, value);
}
void Statement::bind(int index, int64_t value)
{
    requireOwnerThread(db_);
    if (const int rc = sqlite3_bind_int64(st_, index, value); rc != SQLITE_OK)
        raise(db_, rc);
}
void Statement::bind(int index, double value)
{
    requireOwnerThread(db_);
    if (const int rc = sqlite3_bind_double(st_, index, value); rc != SQLITE_OK)
        raise(db_, rc);
}
void Statement::bind(int index, const QString& value) { bind(index, Variant(value)); }
void Statement::bind(int index, std::string_view utf8)
{
    requireOwnerThread(db_);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    if (const int rc = sqlite3_bind_text64(st_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        raise(db_, rc);
}

int Statement::execute()
{
    // Steps once: a query's remaining rows are dropped by the reset below. The statement is reset
    // on failure and on success so it can run again, and its bindings stay.
    const int rc = dbcore::step(st_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(st_);
        raise(db_, rc);
    }
    // Read before the reset; this counts rows changed by the connection's most recent insert,
    // update or delete.
    const int changes = sqlite3_changes(db_);
    sqlite3_reset(st_);
    return changes;
}

int64_t Statement::lastInsertRowid() const
{
    requireOwnerThread(db_);
    return sqlite3_last_insert_rowid(db_);
}

bool Statement::step()
{
    const int rc = dbcore::step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(st_);
    raise(db_, rc);
}

Variant Statement::column(int index) const
{
    requireOwnerThread(db_);
    return columnValue(st_, index, kindOf(sqlite3_column_decltype(st_, index)));
}

Statement::Raw Statement::raw(int index) const
{
    requireOwnerThread(db_);
    Raw r;
    switch (sqlite3_column_type(st_, index)) {
    case SQLITE_NULL:
        break;
    // Integers are read as doubles, so values beyond 2^53 lose precision.
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        r.kind = Raw::Number;
        r.number = sqlite3_column_double(st_, index);
        break;
    default:
        r.kind = Raw::Text;
        // The view points into SQLite's buffer and is valid only until the next step, reset or
        // conversion of this column.
        r.text = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st_, index)),
                                  size_t(sqlite3_column_bytes(st_, index)));
        break;
    }
    return r;
}

void Statement::reset()
{
    requireOwnerThread(db_);
    // Unlike the resets in execute and step, this also sets every binding back to NULL.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}
