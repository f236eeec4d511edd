// The database layer on real files: one connection for both databases, transactions across
// them, opens that never create a file, recordsets, compaction and links.
#include "platform/core/Database.h"
#include "platform/core/DateSerial.h"
#include "tests/support/DbFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Reads the whole file and returns its SHA-256, so a test can show a failed operation left the
// file byte for byte as it was.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each test gets a fresh DbFixture, and SetUp opens both its working file and its save file. Tests
// write through `work` and `save` and read back through count().
class DatabaseTest : public ::testing::Test {
protected:
    DatabaseTest() : fx(false) {}
    void SetUp() override
    {
        work = Database::open(fx.workingPath());
        save = Database::open(fx.savePath());
    }
    // Runs a query on the working database and returns the first field of the current row as an
    // int. It only suits single-value queries such as SELECT COUNT(*).
    int count(const QString& sql) { return work->openRecordset(sql).field(0).intValue(); }
    DbFixture fx;
    std::shared_ptr<Database> work, save;
};

TEST_F(DatabaseTest, OpenNeverCreatesAndRefusesNonDatabases)
{
    // Opening this name must throw, and the check below shows that the failed open left no empty
    // file behind.
    const QString missing = fx.path(QStringLiteral("missing.mdb"));
    EXPECT_THROW(Database::open(missing), DbError);
    EXPECT_FALSE(QFile::exists(missing));

    const QString junk = fx.path(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes 4096 bytes of 'x', which is not a database, so open must refuse it rather than treat
    // it as a new, empty file.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_THROW(Database::open(junk), DbError);
    // The files that were open stay usable.
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM システム設定")));
}

// The save connection's INSERT…SELECT reads the working file's table 設定 without a qualifying
// prefix. execute returns the number of rows written, here 1.
TEST_F(DatabaseTest, SaveDatabaseReachesWorkingTablesByPlainNames)
{
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (255, 3)"));
    EXPECT_EQ(1,
              save->execute(QStringLiteral(
                  "INSERT INTO 保存設定 (保存番号,ライン,ライン幅) SELECT 7 AS 保存番号,ライン,ライン幅 FROM 設定")));
    const Recordset rs = save->openRecordset(QStringLiteral("SELECT * FROM 保存設定"));
    ASSERT_EQ(1, rs.recordCount());
    EXPECT_EQ(7, rs.field(QStringLiteral("保存番号")).intValue());
    EXPECT_EQ(255, rs.field(QStringLiteral("ライン")).intValue());
    EXPECT_EQ(3, rs.field(QStringLiteral("ライン幅")).intValue());
}

TEST_F(DatabaseTest, RollbackUndoesBothFilesAndSavepointsNest)
{
    // The outer begin starts one transaction over both files; the second begin, at depth 1, opens
    // a nested level inside it.
    dbtrans::begin();
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (1, 1)"));
    dbtrans::begin();
    save->execute(QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (1, 'a')"));
    // Undoes only the save row with 保存番号 1 and leaves depth at 1. Row 2 is then added inside the
    // outer transaction, so the outer rollback removes both it and the 設定 row.
    dbtrans::rollback();   // only the inner savepoint
    save->execute(QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (2, 'b')"));
    EXPECT_EQ(1, dbtrans::depth());
    dbtrans::rollback();
    EXPECT_EQ(0, dbtrans::depth());
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM 設定")));
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM 保存")));

    dbtrans::begin();
    work->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (1, 1)"));
    save->execute(QStringLiteral("INSERT INTO 保存 (保存番号,保存名) VALUES (1, 'a')"));
    dbtrans::commit();
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM 設定")));
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM 保存")));
    // With depth back at 0 there is nothing to commit, so a second commit throws.
    EXPECT_THROW(dbtrans::commit(), DbError);
}

TEST_F(DatabaseTest, NumbersGivenAsTextAreStoredAsNumbersAndTypesReadBack)
{
    // Quoted text such as '300' is stored as a number, and on reading, each field's type follows
    // its column: 部材番号 reads as Integer, 幅 as Long, and 回転 as Boolean holding -1.
    work->execute(
        QStringLiteral("INSERT INTO 部材 (部材番号,幅,長さ,数,色値,回転) VALUES ('1','300','450','2',255,-1)"));
    const Recordset rs = work->openRecordset(QStringLiteral("SELECT * FROM 部材"));
    EXPECT_EQ(VarType::Integer, rs.field(QStringLiteral("部材番号")).type());
    EXPECT_EQ(VarType::Long, rs.field(QStringLiteral("幅")).type());
    EXPECT_EQ(450, rs.field(QStringLiteral("長さ")).intValue());
    EXPECT_EQ(VarType::Boolean, rs.field(QStringLiteral("回転")).type());
    EXPECT_EQ(-1, rs.field(QStringLiteral("回転")).intValue());
    // 色 was not in the column list, so it reads back as null.
    EXPECT_TRUE(rs.field(QStringLiteral("色")).isNull());
}

TEST_F(DatabaseTest, JetDateLiteralsAreTranslatedOutsideQuotedText)
{
    // Only the #…# outside quotes becomes a date. The same form inside '…' stays literal text, as
    // the 保存名 check shows.
    save->execute(
        QStringLiteral("INSERT INTO 保存 (保存番号,保存名,保存年月日) VALUES (1,'#2000/01/01#',#2003/04/05#)"));
    const Recordset rs = save->openRecordset(QStringLiteral("SELECT * FROM 保存"));
    EXPECT_EQ(QStringLiteral("#2000/01/01#"), rs.field(QStringLiteral("保存名")).stringValue());
    const Variant d = rs.field(QStringLiteral("保存年月日"));
    ASSERT_EQ(VarType::Date, d.type());
    // The Date variant holds a serial number; SerialDate turns it back into a calendar date for
    // comparison.
    EXPECT_EQ(QDate(2003, 4, 5), SerialDate(d.doubleValue()));
}

TEST_F(DatabaseTest, RecordsetCursorCloneAndBookmarks)
{
    // Inserts rows 1, 2 and 3 with every column equal to i, so 幅 identifies the row.
    for (int i = 1; i <= 3; ++i)
        work->execute(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数) VALUES (%1,%1,%1,%1)").arg(i));
    Recordset rs = work->openRecordset(QStringLiteral("SELECT * FROM 母材 ORDER BY 母材番号"));
    EXPECT_EQ(3, rs.recordCount());
    EXPECT_FALSE(rs.bof());
    rs.moveLast();
    const int third = rs.bookmark();
    // Moving past the last row sets eof. Reading a field and moving on both throw there, until
    // setBookmark returns to row 3.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.field(0), DbError);
    EXPECT_THROW(rs.moveNext(), DbError);
    rs.setBookmark(third);
    EXPECT_EQ(3, rs.field(QStringLiteral("幅")).intValue());

    // The clone starts at the first row (幅 1) and moves on its own, leaving rs on row 3.
    Recordset c = rs.clone();
    EXPECT_EQ(1, c.field(QStringLiteral("幅")).intValue());
    EXPECT_EQ(3, rs.field(QStringLiteral("幅")).intValue());   // the clone moves alone
    EXPECT_THROW(rs.field(QStringLiteral("無い")), DbError);

    // With no rows, bof and eof are both true and moveFirst throws.
    Recordset empty = work->openRecordset(QStringLiteral("SELECT * FROM 部材"));
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_THROW(empty.moveFirst(), DbError);
}

TEST_F(DatabaseTest, UpdatableRecordsetWritesThroughByRowid)
{
    // Two identical rows are inserted. Because writes go by rowid, editing one row leaves its twin
    // alone, which the count of 母材番号=1 later confirms.
    work->execute(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数) VALUES (1,910,1820,3)"));
    work->execute(QStringLiteral("INSERT INTO 母材 (母材番号,幅,長さ,数) VALUES (1,910,1820,3)"));
    // The second argument asks for an updatable recordset. Without it, as `ro` shows at the end,
    // edit throws.
    Recordset rs = work->openRecordset(QStringLiteral("SELECT * FROM 母材 ORDER BY 母材番号"), true);
    ASSERT_TRUE(rs.updatable());
    int observed = 0;
    // The observer fires once for each write: two update calls and one deleteRow, which gives the
    // 3 checked below.
    rs.addObserver([&] { ++observed; });

    rs.moveLast();
    rs.edit();
    rs.setField(QStringLiteral("母材番号"), Variant(int16_t(2)));
    Recordset other = rs.clone();
    other.moveLast();
    // The pending edit is held by rs alone; a clone still reads the stored value 1.
    EXPECT_EQ(1, other.field(QStringLiteral("母材番号")).intValue());   // a pending edit is the cursor's own
    rs.setField(QStringLiteral("数"), Variant(QStringLiteral("5")));
    rs.update();
    // The text "5" is stored and read back as the column's number.
    EXPECT_EQ(5, rs.field(QStringLiteral("数")).intValue());   // read back with the column's type
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM 母材 WHERE 母材番号=2 AND 数=5")));
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM 母材 WHERE 母材番号=1")));   // identical rows kept apart

    rs.addNew();
    rs.setField(QStringLiteral("母材番号"), Variant(int16_t(3)));
    rs.update();
    EXPECT_EQ(3, rs.recordCount());
    // lastModified gives the bookmark of the row that addNew just appended.
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(3, rs.field(QStringLiteral("母材番号")).intValue());

    rs.moveFirst();
    // After deleteRow the cursor stays on the removed row, so reading a field throws. moveNext
    // lands on the next row in 母材番号 order, which is 2.
    rs.deleteRow();
    EXPECT_THROW(rs.field(0), DbError);
    rs.moveNext();
    EXPECT_EQ(2, rs.field(QStringLiteral("母材番号")).intValue());
    EXPECT_EQ(2, count(QStringLiteral("SELECT COUNT(*) FROM 母材")));
    EXPECT_EQ(3, observed);

    Recordset ro = work->openRecordset(QStringLiteral("SELECT * FROM 母材"));
    EXPECT_THROW(ro.edit(), DbError);
}

TEST_F(DatabaseTest, LinksAreCheckedAgainstTheWorkingDatabase)
{
    // パターン in the save file is a link, so its connect string is non-empty.
    const auto def = save->tableDef(QStringLiteral("パターン"));
    EXPECT_FALSE(def.connect.isEmpty());
    save->setLink(QStringLiteral("パターン"), QStringLiteral(";DATABASE=") + fx.workingPath(),
                  QStringLiteral("パターン"));
    // A link resolves only to a file on this connection that has the named table. A link to the
    // save file itself fails, and so does one to a dropped table.
    EXPECT_NO_THROW(save->refreshLink(QStringLiteral("パターン")));
    // A link to a file that is not on the connection, or to a missing table, fails.
    save->setLink(QStringLiteral("パターン"), QStringLiteral(";DATABASE=") + fx.savePath(), QStringLiteral("パターン"));
    EXPECT_THROW(save->refreshLink(QStringLiteral("パターン")), DbError);
    work->execute(QStringLiteral("DROP TABLE パターン母材"));
    save->setLink(QStringLiteral("パターン母材"), QStringLiteral(";DATABASE=") + fx.workingPath(),
                  QStringLiteral("パターン母材"));
    EXPECT_THROW(save->refreshLink(QStringLiteral("パターン母材")), DbError);
    // A local table is not a link.
    EXPECT_TRUE(save->tableDef(QStringLiteral("保存")).connect.isEmpty());
    // A name that is not a table throws.
    EXPECT_THROW(save->tableDef(QStringLiteral("無い表")), DbError);
}

TEST(CompactDatabaseFileTest, CompactsIntoANewFileAndFailsOnJunk)
{
    DbFixture fx(false);
    const QString out = fx.path(QStringLiteral("out.mdb"));
    // Compacts the working file into a new file, which must open and still hold its tables.
    CompactDatabaseFile(fx.workingPath(), out);
    auto db = Database::open(out);
    EXPECT_TRUE(db->hasTable(QStringLiteral("パターン部材")));
    db->close();

    const QString junk = fx.path(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes a 57-byte string, the exact length of the literal, so the file holds only that text.
    f.write("not a database at all, but long enough to look like one?", 57);
    f.close();
    const QByteArray before = fileHash(junk);
    EXPECT_THROW(CompactDatabaseFile(junk, fx.path(QStringLiteral("out2.mdb"))), DbError);
    // The failed compaction left the source file unchanged.
    EXPECT_EQ(before, fileHash(junk));
}

// The longest path the layer takes: a file whose full path (links resolved) is as long as
// MaxDatabasePathBytes() is compacted into, opened and written through its journal; one byte
// longer is refused. A folder reached through a short link counts by its real path.
TEST(DatabasePathTest, AFileAtTheLimitWorksAndOneByteLongerIsRefused)
{
    DbFixture fx(false);
    // The deep folder is built under the canonical fixture directory and reached through the short
    // link `l`. Since its size is counted by the real path, the link saves no bytes.
    const QString folder = QFileInfo(fx.dir()).canonicalFilePath() + QLatin1Char('/') + QString(200, u'd') +
                           QLatin1Char('/') + QString(200, u'e');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = fx.path(QStringLiteral("l"));
    ASSERT_TRUE(QFile::link(folder, link));
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        // The name takes whatever remains after the folder and one slash. For example, with a
        // limit of 1000 and a 450-byte folder, extra 0 gives 549 bytes: 545 'n' plus ".mdb", for
        // 1000 bytes in all.
        const qsizetype nameBytes = MaxDatabasePathBytes() - folder.toUtf8().size() - 1 + extra;
        // Keeps room for ".mdb" plus at least some 'n' characters.
        ASSERT_GT(nameBytes, 8);
        const QString path = link + QLatin1Char('/') + QString(nameBytes - 4, u'n') + QStringLiteral(".mdb");
        EXPECT_EQ(MaxDatabasePathBytes() + extra, DatabasePathBytes(path));
        if (extra == 0) {
            // At the limit the file can be compacted into, opened, and written inside a
            // transaction, which exercises its journal.
            CompactDatabaseFile(fx.workingPath(), path);
            auto db = Database::open(path);
            dbtrans::begin();
            EXPECT_EQ(1, db->execute(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES (255, 3)")));
            dbtrans::commit();
            db->close();
        } else {
            EXPECT_THROW(CompactDatabaseFile(fx.workingPath(), path), DbError);
            // Even when a plain copy puts a valid file at the over-long path, open refuses it.
            ASSERT_TRUE(QFile::copy(fx.workingPath(), path));
            EXPECT_THROW(Database::open(path), DbError);
        }
        ResetDatabaseEngine();
    }
}

}   // namespace

// A rollback journal left beside a closed file with nothing to roll back (its header zeros: a write
// killed before it first synced it) is removed; one beside a file that another connection is
// writing stays.
TEST(RemoveIdleJournalTest, RemovesOnlyAJournalNobodyWrites)
{
    // A journal of 4096 zero bytes beside the save file stands for one left idle.
    DbFixture fx(false);
    const QString journal = fx.savePath() + QStringLiteral("-journal");
    const auto leaveJournal = [&] {
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(4096, f.write(QByteArray(4096, 0)));
    };
    // With no journal present, RemoveIdleJournal returns false.
    EXPECT_FALSE(RemoveIdleJournal(fx.savePath()));   // none there
    leaveJournal();
    EXPECT_TRUE(RemoveIdleJournal(fx.savePath()));
    EXPECT_FALSE(QFile::exists(journal));

    sqlite3* writer = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(QFile::encodeName(fx.savePath()).constData(), &writer));
    // BEGIN IMMEDIATE makes this separate handle hold SQLite's reserved lock, so the file counts
    // as being written. The journal must then stay and the call must return false.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    leaveJournal();
    EXPECT_FALSE(RemoveIdleJournal(fx.savePath()));
    EXPECT_TRUE(QFile::exists(journal));
    // Ends the outside writer's transaction and closes its handle.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}
