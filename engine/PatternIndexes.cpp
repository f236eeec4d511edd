#include "engine/PatternIndexes.h"

#include "foundation/Globals.h"
#include "foundation/cDao.h"

#include <QStringList>
#include <vector>

namespace {

// The indexes, as schema/working.sql creates them. They are named here, not read back from the
// database, so that one missing from a file is found.
struct PatternIndex {
    QString name, sql;
};
const PatternIndex kPatternIndexes[] = {
    {QStringLiteral("パターン_番号"), QStringLiteral("CREATE INDEX パターン_番号 ON パターン (パターン番号)")},
    {QStringLiteral("パターン母材_番号"),
     QStringLiteral("CREATE INDEX パターン母材_番号 ON パターン母材 (パターン番号, 連番)")},
    {QStringLiteral("パターン部材_番号"),
     QStringLiteral("CREATE INDEX パターン部材_番号 ON パターン部材 (パターン番号, 連番)")},
};

std::vector<const PatternIndex*> missingIndexes(Database& db)
{
    QStringList present;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
         !rs.eof(); rs.moveNext())
        present << rs.field(0).stringValue();
    std::vector<const PatternIndex*> missing;
    for (const PatternIndex& index : kPatternIndexes)
        if (!present.contains(index.name))
            missing.push_back(&index);
    return missing;
}

// Builds the indexes in a transaction of their own; a failure undoes the building and is thrown.
void buildIndexes(const std::vector<const PatternIndex*>& indexes)
{
    // One thread sorts the keys: with pages of 32 KiB, SQLite's helper threads build no faster and
    // each holds a sort buffer of its own.
    cDao& dao = gDao();
    Database& db = *dao.CurrentDB();
    dao.BeginTrans();
    try {
        for (const PatternIndex* index : indexes)
            db.execute(index->sql);
        dao.CommitTrans();
    } catch (...) {
        try {
            dao.RollbackTrans();
        } catch (...) {}
        throw;
    }
}

}   // namespace

bool PatternIndexesMissing() { return !missingIndexes(*gDao().CurrentDB()).empty(); }

void RestorePatternIndexes()
{
    const std::vector<const PatternIndex*> missing = missingIndexes(*gDao().CurrentDB());
    if (!missing.empty())
        buildIndexes(missing);
}
