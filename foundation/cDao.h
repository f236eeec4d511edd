#pragma once
// The database wrapper: one object per database file, all sharing the engine's one connection,
// so a transaction begun through either covers the statements of both.
#include "platform/core/Database.h"

#include <QString>
#include <memory>

// Options and types the callers pass (the values of the original engine's interface).
enum DaoOption {
    dbOpenDynaset = 2,
    dbReadOnly = 4,
    dbOptimistic = 3,
    dbFailOnError = 128,
    dbInconsistent = 16,
    dbConsistent = 32,
    dbSeeChanges = 512,
    dbForceOSFlush = 1,
    dbRefreshCache = 8
};

class cDao {
public:
    cDao() = default;
    ~cDao();
    cDao(const cDao&) = delete;
    cDao& operator=(const cDao&) = delete;

    bool Connect(const QString& path, bool exclusive);
    void Disconnect();
    void BeginTrans();      // throws DbError
    void CommitTrans();     // throws DbError (for example without a transaction)
    void RollbackTrans();   // throws DbError
    void Refresh();
    // Read-only unless options is 0 with lock 3 (the updatable dynaset of the input grids).
    Recordset OpenRecordset(const QString& sql, int type = dbOpenDynaset, int options = dbReadOnly,
                            int lock = dbReadOnly);   // throws DbError
    int Execute(const QString& sql, int options);     // rows affected; -1 on error
    // The engine's description of the error of the last Execute, and its number (DbError::number);
    // empty and 0 when it went through.
    const QString& LastError() const { return lastError_; }
    int LastErrorNumber() const { return lastErrorNumber_; }
    bool DeleteTableData(const QString& table);
    int RecordCount(Recordset& rs);
    bool RepairDatabase(const QString& path);
    bool CompactDatabase(const QString& path);
    bool RepairCompactDatabase(const QString& path);
    // With `failure`, a failure is handed back there instead of shown.
    bool ConnectLinkTable(const QString& table, const QString& source, const QString& type, const QString& database,
                          DbError* failure = nullptr);
    // Whether ConnectLinkTable with these arguments would succeed, writing nothing: the link as it
    // would be re-pointed is checked as ConnectLinkTable checks it; `failure` receives why not.
    bool CheckLinkTable(const QString& table, const QString& source, const QString& type, const QString& database,
                        DbError* failure) const;
    // Whether ConnectLinkTable with these arguments would write the link (it points elsewhere).
    bool LinkChanges(const QString& table, const QString& source, const QString& type, const QString& database) const;
    Database* CurrentDB() const { return db_.get(); }
    // The file connected, its links resolved (Database::realPath); empty when none is.
    QString FilePath() const { return db_ ? db_->realPath() : QString(); }
    Variant Lookup(const QString& table, const QString& field, const QString& condition);   // throws
    bool IsRecordsetReady(const Recordset& rs) const;

    // A prepared statement on this database, for writers that run many rows (throws DbError).
    Statement Prepare(const QString& sql);

private:
    std::shared_ptr<Database> db_;
    QString lastError_;
    int lastErrorNumber_ = 0;
};

// The file a compaction rewrites: the file itself, or the one its path links to.
QString CompactionTarget(const QString& path);
// The compacted copy of a database file while it is written: beside that file, one name per file.
QString CompactionCopyPath(const QString& path);

// The page size of both database files: schema/ builds them so, and a compaction brings an older
// file to it.
constexpr int kDatabasePageSize = 32768;

// Whether compacting a file of this space is worth a rewrite: its pages are not of the program's
// size, or at least a tenth of them are free (space that deletions, overwrites and recomputations
// gave back; SQLite reuses it for new rows meanwhile).
bool WorthCompacting(const DatabaseFileSpace& space);
