// The storage floor: the pattern rows of a finished run inserted again by the plainest program,
// as the yardstick of the pattern store.
//
//   storage-floor OUT.mdb [FLOOR.mdb]
//
// OUT.mdb is the output of `panelo2-run --store sqlite`. Its rows of パターン部材, パターン母材 and
// パターン are read a chunk of patterns at a time into memory (so that a file of many GB needs little
// of it); a fresh database built from schema/working.sql (the same
// tables, indexes and page size) receives them in one transaction, pattern by pattern in the order
// the program wrote them (its piece rows, its sheet rows, its summary row), through the statements
// the program uses: a pattern's piece rows in as few statements of 64, 8 and 1 rows as they allow,
// in order, a statement per sheet row and per summary row; every value bound with the type it was
// stored with, the indexes kept up to date by every insert. Only that transaction is timed, less the
// reading of the chunks. The fresh
// database is FLOOR.mdb when given (kept, so its tables can be compared with OUT.mdb's); otherwise
// OUT.mdb.floor beside OUT.mdb, removed at the end.
//
// Exit codes: 0 done, 1 usage or a failure (its message printed). The last two lines printed
// are `rows N` and `seconds S`.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kTables[] = {"パターン部材", "パターン母材", "パターン"};

// The rows of one table read so far and not yet inserted, each value with its storage class; texts
// in one buffer. The table is read in storage order through `read`, a chunk of patterns at a time.
struct Table {
    sqlite3_stmt* read = nullptr;   // SELECT * ORDER BY rowid, stepped past the rows buffered
    bool pending = false;           // read stands on a row not buffered yet
    bool done = false;              // read has passed the last row
    int columns = 0;
    std::string head;                   // INSERT INTO t (c1,...) VALUES
    std::vector<int64_t> patternNo;     // per row: its パターン番号 (the first column)
    std::vector<unsigned char> types;   // per value
    std::vector<int64_t> values;        // integer, double bits, or offset into texts
    std::vector<uint32_t> lengths;      // per value: the length of a text
    std::string texts;
};

[[noreturn]] void fail(const std::string& what, sqlite3* db)
{
    std::fprintf(stderr, "storage-floor: %s: %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void check(int rc, int expected, const std::string& what, sqlite3* db)
{
    if (rc != expected)
        fail(what, db);
}

Table openTable(sqlite3* db, const char* name)
{
    Table t;
    check(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + name + " ORDER BY rowid").c_str(), -1, &t.read,
                             nullptr),
          SQLITE_OK, std::string("reading ") + name, db);
    t.columns = sqlite3_column_count(t.read);
    std::string cols;
    for (int c = 0; c < t.columns; ++c)
        cols.append(c ? "," : "").append(sqlite3_column_name(t.read, c));
    t.head = std::string("INSERT INTO ") + name + " (" + cols + ") VALUES ";
    return t;
}

// Buffers the next rows of t up to those of pattern `last` (the rows of a table come pattern by
// pattern); returns false when the table has no row left to read.
bool readUpTo(sqlite3* db, Table& t, int64_t last)
{
    t.patternNo.clear();
    t.types.clear();
    t.values.clear();
    t.lengths.clear();
    t.texts.clear();
    for (;;) {
        if (t.done)
            return false;
        if (!t.pending) {
            const int rc = sqlite3_step(t.read);
            t.done = rc == SQLITE_DONE;
            if (t.done)
                return false;
            check(rc, SQLITE_ROW, "reading", db);
            t.pending = true;
        }
        sqlite3_stmt* st = t.read;
        if (sqlite3_column_int64(st, 0) > last)
            return true;
        t.pending = false;
        t.patternNo.push_back(sqlite3_column_int64(st, 0));
        for (int c = 0; c < t.columns; ++c) {
            const int type = sqlite3_column_type(st, c);
            int64_t v = 0;
            uint32_t length = 0;
            if (type == SQLITE_INTEGER) {
                v = sqlite3_column_int64(st, c);
            } else if (type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(st, c);
                std::memcpy(&v, &d, sizeof v);
            } else if (type != SQLITE_NULL) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                length = uint32_t(sqlite3_column_bytes(st, c));
                v = int64_t(t.texts.size());
                t.texts.append(p ? p : "", length);
            }
            t.types.push_back((unsigned char)type);
            t.values.push_back(v);
            t.lengths.push_back(length);
        }
    }
}

// The rows per statement of the piece rows, largest first, as the program's pattern store has them.
constexpr int kPieceRowsPerStatement[] = {64, 8, 1};

// The statement that inserts `rows` rows into t.
sqlite3_stmt* prepareInsert(sqlite3* db, const Table& t, int rows)
{
    std::string sql = t.head;
    for (int r = 0; r < rows; ++r) {
        sql += r ? ",(" : "(";
        for (int c = 0; c < t.columns; ++c)
            sql += c ? ",?" : "?";
        sql += ")";
    }
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK, sql, db);
    return st;
}

// Rows first .. first + count - 1 of t through st, which inserts count rows.
void insertRows(sqlite3* db, sqlite3_stmt* st, const Table& t, size_t first, int count)
{
    int p = 1;
    for (size_t i = first * size_t(t.columns); i < (first + size_t(count)) * size_t(t.columns); ++i, ++p) {
        const int64_t v = t.values[i];
        int rc = SQLITE_OK;
        switch (t.types[i]) {
        case SQLITE_INTEGER:
            rc = sqlite3_bind_int64(st, p, v);
            break;
        case SQLITE_FLOAT: {
            double d;
            std::memcpy(&d, &v, sizeof d);
            rc = sqlite3_bind_double(st, p, d);
            break;
        }
        case SQLITE_NULL:
            rc = sqlite3_bind_null(st, p);
            break;
        case SQLITE_TEXT:
            rc = sqlite3_bind_text(st, p, t.texts.data() + v, int(t.lengths[i]), SQLITE_STATIC);
            break;
        default:
            rc = sqlite3_bind_blob(st, p, t.texts.data() + v, int(t.lengths[i]), SQLITE_STATIC);
        }
        check(rc, SQLITE_OK, "binding", db);
    }
    check(sqlite3_step(st), SQLITE_DONE, "inserting", db);
    sqlite3_reset(st);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: storage-floor OUT.mdb [FLOOR.mdb]\n");
        return 1;
    }
    const std::string source = argv[1];
    sqlite3* in = nullptr;
    check(sqlite3_open_v2(source.c_str(), &in, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK, "opening " + source, in);
    std::vector<Table> tables;
    for (const char* name : kTables)
        tables.push_back(openTable(in, name));

    std::ifstream script(PANELO2_SCHEMA_DIR "/working.sql");
    std::stringstream schema;
    schema << script.rdbuf();
    if (!script)
        fail("cannot read " PANELO2_SCHEMA_DIR "/working.sql", nullptr);
    const bool keep = argc == 3;
    const std::string target = keep ? argv[2] : source + ".floor";
    std::remove(target.c_str());
    std::remove((target + "-journal").c_str());
    sqlite3* out = nullptr;
    check(sqlite3_open(target.c_str(), &out), SQLITE_OK, "creating " + target, out);
    check(sqlite3_exec(out, schema.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK, "building " + target, out);

    // Only the inserting is timed, not the reading of the next chunk.
    using Clock = std::chrono::steady_clock;
    Clock::duration timed{};
    auto start = Clock::now();
    // Per table the statements of kPieceRowsPerStatement rows (the piece rows) or of one row.
    std::vector<std::vector<std::pair<int, sqlite3_stmt*>>> inserts(tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        for (int rows : kPieceRowsPerStatement)
            if (i == 0 || rows == 1)
                inserts[i].push_back({rows, prepareInsert(out, tables[i], rows)});
    check(sqlite3_exec(out, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN", out);
    timed += Clock::now() - start;
    size_t rows = 0;
    // A chunk of patterns at a time, read into memory, then inserted pattern by pattern: the rows
    // of the lowest pattern number not yet written, table by table.
    constexpr int64_t kChunk = 256;
    for (int64_t first = 1, more = 1; more; first += kChunk) {
        more = 0;
        for (Table& t : tables)
            more |= readUpTo(in, t, first + kChunk - 1) || !t.patternNo.empty();
        start = Clock::now();
        std::vector<size_t> next(tables.size(), 0);
        for (;;) {
            int64_t pattern = INT64_MAX;
            for (size_t i = 0; i < tables.size(); ++i)
                if (next[i] < tables[i].patternNo.size())
                    pattern = std::min(pattern, tables[i].patternNo[next[i]]);
            if (pattern == INT64_MAX)
                break;
            for (size_t i = 0; i < tables.size(); ++i) {
                size_t end = next[i];
                while (end < tables[i].patternNo.size() && tables[i].patternNo[end] == pattern)
                    ++end;
                for (const auto& [size, st] : inserts[i])
                    for (; end - next[i] >= size_t(size); next[i] += size_t(size), rows += size_t(size))
                        insertRows(out, st, tables[i], next[i], size);
            }
        }
        timed += Clock::now() - start;
    }
    start = Clock::now();
    check(sqlite3_exec(out, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT", out);
    for (const auto& statements : inserts)
        for (const auto& statement : statements)
            sqlite3_finalize(statement.second);
    timed += Clock::now() - start;
    const double seconds = std::chrono::duration<double>(timed).count();
    for (Table& t : tables)
        sqlite3_finalize(t.read);
    sqlite3_close(in);
    sqlite3_close(out);
    if (!keep)
        std::remove(target.c_str());

    std::printf("rows %zu\nseconds %.3f\n", rows, seconds);
    return 0;
}
