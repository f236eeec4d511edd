#pragma once
// The database engine: SQLite files on one process-wide connection. The first file opened
// is schema "main"; every further file is ATTACHed to the same connection, so an unqualified
// table name reaches the first file's tables and one transaction covers all files. One thread
// at a time may use the connection and what comes from it (it runs without SQLite's own lock).
//
// Threads. Who may use the connection, and when; in debug builds every entry of this layer into
// SQLite on it (a prepare, a step, an execute, a bind, a column read, a transaction, a recordset
// opened, read or written, a file attached or closed) ends the program when the calling thread
// may not (requireOwnerThread, Connection.h). The test that checks each fact is named after it.
//  1. The thread that opens the connection (the first Database::open) owns it, with every
//     statement, recordset and transaction made on it, until the last file closes: in the
//     program, the window thread. No other thread uses it but as fact 2 says.
//     (ConnectionThreadTest.AThreadThatMayNotUseTheConnectionEndsTheProgram)
//  2. While a WhileStatementsRun lives on the owner (in the program a BusyWindows: a save, a
//     recall, a deletion, an index build, the start's compaction), whatever runs a statement (a
//     step, an execute, a recordset's rows read, a transaction's statement; a compaction's on its
//     own connection too) is handed to that scope's worker thread as one job, the owner waiting
//     until it is done. A statement the owner prepares (Database::prepare, a recordset's) is
//     prepared, bound and its columns read on the owner, between jobs; one that only runs inside
//     a job (each statement of an execute's text, those of a RunAside's work) is prepared there
//     too. The scope alone decides it, so a call site inside one says so.
//     (StatementsAsideTest.AStatementRunsAsideWhileDuringRunsAndDuringCannotUseTheEngine)
//  3. While it waits, the owner only calls the scope's `during` (in the program the windows
//     drawing), which may not use the connection: a prepare, step, execute or transaction tried
//     there throws DbError before it reaches SQLite (StatementRunsAside tells a painter to draw
//     what it holds), any other use ends a debug build as fact 1 does. (The tests of facts 1, 2.)
//  4. Only sqlite3_interrupt crosses threads: the disk watch interrupts, from the owner, the
//     statement its worker runs, and a statement that writes a file interrupts that file's check
//     on the check's own connection.
//     (StatementsAsideTest.TheDiskWatchInterruptsAStatementThatLeavesLessThanTheReserve,
//     DatabaseCheckTest.WritesRunAtOnceWhileTheCheckHoldsTheFileWhichReadsAgainOnceLeftAlone)
//  5. The connection's guards (ConnectionGuards.cpp: the authorizer, the commit hook, the busy
//     handler) run on the thread that runs the statement, as facts 1 and 2 allow; what they share
//     with the checks (the verdicts, the check's connection to interrupt, the file refused) is
//     kept under a mutex; statements on the worker make the checks give way.
//     (CheckUnderWayTest.TheWorkingFileIsWrittenAtOnceAndASaveWaitsForTheSaveFilesVerdict)
//  6. The checks for damage (DatabaseCheck.h) read each file on a thread and a connection of
//     their own, never the shared connection; their listener is called on the check's thread and
//     must not use it either (the program queues the verdict to the window thread).
//     (DatabaseCheckTest.WritesRunAtOnceWhileTheCheckHoldsTheFileWhichReadsAgainOnceLeftAlone:
//     the checks hold their files read-locked on their connections while the shared one writes)
//  7. The layout thread (engine/LayoutThread.cpp) uses no database and no window: the window
//     thread stores what it lays out, reads the next part order for it and logs what its steps
//     caught. (EngineLayoutThreadTest.EndsAsTheSearchOnOneThread, in a debug build;
//     EngineLayoutThreadTest.ErrorsItsStepsCatchAreLoggedByTheWindowThread)
//
// A file found damaged is written no more, nor a save file before it is found sound; the checks'
// own states are numbered there too (DatabaseCheck.h).
//
// Where it is: Database.cpp (a file on the connection), LinkedTables.cpp, Recordset.cpp over the
// rows of RecordsetData, Statement.cpp, Transactions.cpp, ClosedDatabaseFile.cpp (a file not on
// the connection), DatabaseCheck.cpp (the checks for damage) with DatabaseVerdicts.cpp (their
// verdicts kept), ConnectionGuards.cpp (the writes the checks refuse); Connection, SqlText and
// ColumnValues are what they share. The connection's files call the checks, never the other way.
#include "platform/core/RunTimeErrors.h"
#include "platform/core/Variant.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A database engine error: a number and a description, as the forms run time's Err object gives
// them. The number is SQLite's result code (its extended code where it gives one, the primary code
// in the low byte), or one of the original engine's (3000 to 3999) for an error of this layer's own.
class DbError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
};

// SQLite's numbers for a file another connection keeps locked, and for a damaged file.
inline constexpr int kErrBusy = 5;
inline constexpr int kErrDamaged = 11;

// Error numbers raised by recordsets (those of the original engine, so messages read alike).
enum DbErrorNumber {
    kErrNoCurrentRecord = 3021,
    kErrItemNotFound = 3265,
    kErrNotUpdatable = 3027,
    kErrRecordDeleted = 3167,
    kErrNoLink = 3078
};

class RecordsetData;
class Database;

// A materialised recordset: the rows are read when it opens; a cursor with BOF/EOF moves over
// them. Clones share the rows and have their own cursor. An updatable recordset (opened on one
// table) writes edits, additions and deletions through to the table by rowid.
class Recordset {
public:
    Recordset() = default;
    bool isOpen() const { return d_ != nullptr; }
    void close() { d_.reset(); }

    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;   // -1 when there is no such field
    Variant field(int index) const;              // throws at BOF/EOF or on a bad index
    Variant field(const QString& name) const;    // throws kErrItemNotFound on a bad name

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);
    int recordCount() const;
    int absolutePosition() const;   // 0-based; -1 at BOF/EOF
    void setAbsolutePosition(int position);

    Recordset clone() const;          // own cursor on the same rows, at the first row
    int bookmark() const;             // stable id of the current row
    void setBookmark(int bookmark);   // throws when the row no longer exists
    int lastModified() const;         // bookmark of the row last updated or added

    bool updatable() const;
    void edit();     // start editing the current row
    void addNew();   // start a new row (fields Null)
    void setField(const QString& name, const Variant& value);
    void update();   // write the edit or the new row; throws on error
    void cancelUpdate();
    void deleteRow();       // delete the current row; the cursor stays on its place
    int editMode() const;   // 0 none, 1 editing, 2 adding
    void requery();         // read the rows again with the same statement

    // Called after any change of the rows through any cursor on them (grid models listen).
    int addObserver(std::function<void()> onChange);
    void removeObserver(int id);

private:
    friend class Database;
    std::shared_ptr<RecordsetData> d_;
    int pos_ = -1;   // row index; -1 before the first, rowCount after the last
    int bookmark_ = -1;
    int generation_ = 0;
    bool onDeleted_ = false;
    // The edit buffer belongs to this cursor: clones do not see its pending edit.
    int editMode_ = 0;
    int editBookmark_ = -1;
    std::vector<Variant> buffer_;
    std::vector<bool> touched_;
    void sync() const;
    void requireCurrent() const;
};

// A prepared statement with parameters ?1, ?2 ... bound from variants.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const Variant& value);   // index from 1
    void bind(int index, int64_t value);
    void bind(int index, double value);
    void bind(int index, const QString& value);
    void bind(int index, std::string_view utf8);   // a text given in UTF-8
    int execute();                                 // run to completion, reset; rows affected
    int64_t lastInsertRowid() const;               // the rowid of the connection's last row inserted
    bool step();                                   // true while a row is available
    Variant column(int index) const;
    // A column as SQLite holds it, without building a Variant: for scans of many rows.
    struct Raw {
        enum Kind { Null, Number, Text } kind = Null;   // a blob reads as text
        double number = 0;
        std::string_view text;   // UTF-8, valid until the next step
    };
    Raw raw(int index) const;
    void reset();

private:
    friend class Database;
    sqlite3_stmt* st_ = nullptr;
    sqlite3* db_ = nullptr;
};

// The pages of a database file: their size, how many, and how many of them are free (what a
// compaction would give back whole, and what the file fills before it grows).
struct DatabaseFileSpace {
    int pageSize = 0;
    int64_t pages = 0;
    int64_t freePages = 0;
};

// One file on the shared connection.
class Database {
public:
    // Opens a file read-write (never creating it). Throws DbError when the file is missing
    // or is not a database.
    static std::shared_ptr<Database> open(const QString& path, bool exclusive = false);
    ~Database();

    const QString& path() const { return path_; }
    // The file itself, its links resolved when it was opened: what the engine writes, with its
    // rollback journal beside it, so its disk is the one whose free space counts (DiskSpace.h).
    const QString& realPath() const { return realPath_; }
    const QString& schema() const { return schema_; }
    bool isOpen() const { return open_; }
    void close();   // detach (or close the connection)

    int execute(const QString& sql);   // rows affected; throws DbError
    Recordset openRecordset(const QString& sql, bool updatable = false);
    Statement prepare(const QString& sql);
    QStringList tableNames() const;             // tables of this file; throws DbError
    bool hasTable(const QString& name) const;   // a table of this file
    DatabaseFileSpace fileSpace() const;        // its pages as the connection sees them; throws

    // Linked tables: a link is a name of this file standing for a table of another file.
    struct TableDef {
        QString name;
        QString connect;   // empty for a local table
        QString sourceTableName;
    };
    TableDef tableDef(const QString& name) const;   // throws kErrItemNotFound
    void setLink(const QString& name, const QString& connect, const QString& sourceTableName);
    // Checks that the link's target table is reachable through the connection; throws otherwise.
    void refreshLink(const QString& name) const;
    // The same for a link as it would be, written nowhere.
    void checkLink(const TableDef& def) const;

private:
    Database() = default;
    QString path_;
    QString realPath_;
    QString schema_;
    bool open_ = false;
};

// Transactions of the shared connection. Nested ones are savepoints.
namespace dbtrans {
void begin();
void commit();     // throws without a transaction
void rollback();   // throws without a transaction
int depth();
}   // namespace dbtrans

// The pages of a closed database file: their size, how many, and how many of them are free (what
// a compaction would give back whole). Throws DbError; a damaged file is named in its text.
DatabaseFileSpace ReadDatabaseFileSpace(const QString& path);

// The tables of a closed database file. Throws DbError (a file that is no database, or damaged).
QStringList ReadDatabaseFileTables(const QString& path);

// Removes the rollback journal beside a closed database file when it holds nothing to roll back and
// no connection writes the file (a write killed before it first synced its journal leaves one):
// SQLite would overwrite it at the next write. Whether it did.
bool RemoveIdleJournal(const QString& path);

// Copies a closed database file into a new compact file (which must not exist), with pages of
// pageSize bytes (0: the source's own size). The copy is not flushed to the disk. Throws DbError.
void CompactDatabaseFile(const QString& source, const QString& destination, int pageSize = 0);

// The length of a database file's path as the engine sees it: the full path with the folders'
// links resolved, in bytes of UTF-8. A file whose path is longer than MaxDatabasePathBytes()
// cannot be opened, nor created as a compacted copy (SQLite's limit, less the room its rollback
// journal's name takes).
int DatabasePathBytes(const QString& path);
int MaxDatabasePathBytes();

// While it lives, every statement that this thread runs on the database engine (on the shared
// connection, or a compaction of a closed file) runs on a worker thread, and this thread calls
// `during` whenever `interval` has passed since its last call began, until the statement is done: a
// window keeps drawing through a statement that takes minutes, its disk flushes included. Nothing
// else of this thread runs meanwhile; `during` must not use the engine: what it tries throws
// DbError (StatementRunsAside() tells a painter to draw from what it holds), or ends a debug
// build (Threads, above: fact 3). What `during` throws is dropped.
//
// watchDisk(file, keepFree): a statement that leaves less than keepFree (-1: the reserve) free on
// the file system of the file (its links resolved: DiskSpace.h) is interrupted and fails with
// that reason, so what follows still fits. Each statement is watched while it runs, but a
// rollback (dbtrans), which only gives space back; one that ends before the interrupt reaches it
// is done, and the next is watched anew.
class WhileStatementsRun {
public:
    WhileStatementsRun(std::chrono::milliseconds interval, std::function<void()> during);
    ~WhileStatementsRun();
    WhileStatementsRun(const WhileStatementsRun&) = delete;
    WhileStatementsRun& operator=(const WhileStatementsRun&) = delete;
    void watchDisk(const QString& file, int64_t keepFree = -1);
    // What the disk watch saw when it interrupted the last statement of this scope that failed for
    // it: why (empty when none did) and what the disk had free. The engine rolls back the whole
    // transaction of an interrupted statement, journal and all, so afterwards the disk no longer
    // shows it.
    struct DiskFull {
        QString why;
        int64_t free = -1;
    };
    DiskFull diskFull() const;

    struct Aside;

private:
    std::unique_ptr<Aside> aside_;
};

// True on a thread whose WhileStatementsRun is calling its `during`: the engine is busy.
bool StatementRunsAside();

// Runs `work`, which uses the engine, as one statement: while this thread's WhileStatementsRun
// lives, on its worker (`work` then touches nothing of this thread's windows) while this thread
// calls `during`; else here. A reader of many rows or a writer of many statements pays one
// hand-over to the worker, not one per step. Throws what `work` throws.
void RunAside(const std::function<void()>& work);

// The raw connection, for the few callers that need SQLite itself (tests, tools).
sqlite3* SharedConnection();
// Closes every file and the connection (tests start each case from a clean engine).
void ResetDatabaseEngine();
