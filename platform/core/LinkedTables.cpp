// The linked tables of a database file (Database.h): the table LinkedTables of a file names, for
// each link, the file and the table it stands for.
#include "platform/core/ColumnValues.h"
#include "platform/core/Connection.h"
#include "platform/core/SqlText.h"

#include <QFileInfo>

using namespace dbcore;

namespace {
// Name of the link table in each file. Both tableDef and setLink qualify it with schema_, so a
// lookup never reaches the link rows of another attached file.
const QString kLinkTable = QStringLiteral("LinkedTables");
}

// Looks the name up first in LinkedTables, whose row gives the link's Connect text and source
// table. Failing that, a local table of that name yields a def with empty connect and itself as
// source, which checkLink treats as not linked. If neither exists, item-not-found is raised.
Database::TableDef Database::tableDef(const QString& name) const
{
    sqlite3* db = conn().db;
    if (hasTable(kLinkTable)) {
        sqlite3_stmt* st =
            prepareRaw(db, QStringLiteral("SELECT Connect, SourceTableName FROM ") + quoteIdent(schema_) +
                               QLatin1Char('.') + kLinkTable + QStringLiteral(" WHERE Name=?1"));
        StmtGuard g{st};
        bindValue(db, st, 1, Variant(name));
        const int rc = dbcore::step(st);
        // Any step result other than a row or done is an engine error. Done only means no link
        // row, so the local-table test below still runs.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            raise(db, rc);
        if (rc == SQLITE_ROW) {
            auto text = [&](int i) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                // NULL columns come back as null pointers and become empty strings, so a NULL
                // Connect reads like a local table.
                return p ? QString::fromUtf8(p) : QString();
            };
            return {name, text(0), text(1)};
        }
    }
    if (hasTable(name))
        return {name, QString(), name};
    throw DbError(kErrItemNotFound, QStringLiteral("Item not found in this collection."));
}

void Database::setLink(const QString& name, const QString& connect, const QString& sourceTableName)
{
    sqlite3* db = conn().db;
    sqlite3_stmt* st = prepareRaw(db, QStringLiteral("UPDATE ") + quoteIdent(schema_) + QLatin1Char('.') + kLinkTable +
                                          QStringLiteral(" SET Connect=?1, SourceTableName=?2 WHERE Name=?3"));
    StmtGuard g{st};
    bindValue(db, st, 1, Variant(connect));
    bindValue(db, st, 2, Variant(sourceTableName));
    bindValue(db, st, 3, Variant(name));
    if (const int rc = dbcore::step(st); rc != SQLITE_DONE)
        raise(db, rc);
    // Zero changed rows means no link row has that name. setLink never inserts a row.
    if (sqlite3_changes(db) == 0)
        throw DbError(kErrItemNotFound, QStringLiteral("Item not found in this collection."));
}

void Database::refreshLink(const QString& name) const { checkLink(tableDef(name)); }

// The file is the text after ";DATABASE=", matched case-insensitively and trimmed. It must exist
// and already be open on the connection, and the plain table name must reach it. Example: Connect
// ";DATABASE=/data/a.db" for table Orders passes only if a.db is open, no other file listed
// earlier in conn().open has Orders, the source name is Orders in any case, and a.db holds it.
void Database::checkLink(const TableDef& def) const
{
    const QString& name = def.name;
    if (def.connect.isEmpty())
        return;
    static const QString key = QStringLiteral(";DATABASE=");
    const qsizetype at = def.connect.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        throw DbError(3170, QStringLiteral("Could not find installable ISAM."));
    const QString file = def.connect.mid(at + key.size()).trimmed();
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        throw DbError(3044, QStringLiteral("'%1' is not a valid path.").arg(file));
    // The link is reached by its plain name: the first file on the connection that has a table
    // of that name must be the linked file, and the name must be the source table's.
    const Database* target = nullptr;
    // Canonical paths let relative paths and symlinks match. If several open files resolve to the
    // same path, the last one listed wins.
    for (const Database* d : conn().open)
        if (QFileInfo(d->path_).canonicalFilePath() == info.canonicalFilePath())
            target = d;
    if (!target)
        throw DbError(3024, QStringLiteral("Could not find file '%1'.").arg(file));
    const Database* first = nullptr;
    // The order of conn().open decides which file a bare name reaches. This file itself is
    // skipped, since it holds the link rather than the table.
    for (const Database* d : conn().open)
        if (d != this && d->hasTable(name)) {
            first = d;
            break;
        }
    if (first != target || def.sourceTableName.compare(name, Qt::CaseInsensitive) != 0 ||
        !target->hasTable(def.sourceTableName))
        throw DbError(kErrNoLink,
                      QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(name));
}
