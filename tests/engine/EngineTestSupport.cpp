/*
 * Builds engines for the tests in two ways: SetTables fills an engine's tables and queues
 * directly, and EngineOnDb writes the input rows into a fresh working database for its engine to
 * load. SetTables follows the loading's layout. Index 0 of every table and queue is unused, and
 * StockQueue is padded to StockPieceTotal + 2 slots. DumpTable and CountRows read tables back,
 * through the shared SQLite connection and the global DAO respectively.
 */
#include "tests/engine/EngineTestSupport.h"

#include "foundation/Globals.h"
#include "foundation/cDao.h"
#include "platform/core/Database.h"
#include "tests/support/DbFixture.h"

#include <sqlite3.h>

void SetTables(Engine& e, const std::vector<StockInput>& stock, const std::vector<PartInput>& parts, int kerf, int unit)
{
    e.StockTbl.assign(stock.size() + 1, StockRec());
    e.StockQueue.assign(1, 0);
    e.StockTypeCount = int16_t(stock.size());
    e.StockPieceTotal = 0;
    for (size_t i = 0; i < stock.size(); ++i) {
        StockRec& s = e.StockTbl[i + 1];
        s.長さ = int16_t(stock[i].length);
        s.幅 = int16_t(stock[i].width);
        s.数 = int16_t(stock[i].count);
        s.色値 = stock[i].colour;
        e.StockPieceTotal += stock[i].count;
        // A row with 数 0 still gets one queue entry, but it adds nothing to StockPieceTotal.
        for (int c = 0; c < (stock[i].count ? stock[i].count : 1); ++c)
            e.StockQueue.push_back(int16_t(i + 1));
    }
    // Pads with zeros to StockPieceTotal + 2 slots. Counts 3 and 2 give {0,1,1,1,2,2,0}. Counts 2
    // and 0 give {0,1,1,2}, because the zero-count row already fills the last slot.
    e.StockQueue.resize(size_t(e.StockPieceTotal) + 2, 0);
    e.PartTbl.assign(parts.size() + 1, PartRec());
    e.PartTypeCount = int16_t(parts.size());
    e.PieceQueue.assign(1, 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        PartRec& p = e.PartTbl[i + 1];
        p.長さ = int16_t(parts[i].length);
        p.幅 = int16_t(parts[i].width);
        p.数 = int16_t(parts[i].count);
        p.色値 = parts[i].colour;
        // A square part is never marked rotatable, whatever rotate says.
        p.Rotatable = parts[i].rotate && parts[i].length != parts[i].width;
        for (int c = 0; c < parts[i].count; ++c)
            e.PieceQueue.push_back(int16_t(i + 1));
    }
    // Slot 0 is excluded, so the total equals the number of pieces pushed.
    e.PiecePartTotal = int32_t(e.PieceQueue.size()) - 1;
    e.PieceRotated.assign(e.PieceQueue.size(), false);
    e.KerfWidth = int16_t(kerf);
    e.Unit = int16_t(unit);
}

void WriteInput(const std::vector<StockInput>& stock, const std::vector<PartInput>& parts)
{
    cDao& dao = gDao();
    // One prepared statement is rebound and executed for each row, numbered 1..n in input order.
    Statement st = dao.Prepare(QStringLiteral("INSERT INTO 母材 (母材番号,長さ,幅,数,色値) VALUES(?1,?2,?3,?4,?5)"));
    for (size_t i = 0; i < stock.size(); ++i) {
        st.bind(1, int64_t(i + 1));
        st.bind(2, int64_t(stock[i].length));
        st.bind(3, int64_t(stock[i].width));
        st.bind(4, int64_t(stock[i].count));
        st.bind(5, int64_t(stock[i].colour));
        st.execute();
    }
    st = dao.Prepare(QStringLiteral("INSERT INTO 部材 (部材番号,長さ,幅,数,色値,回転) VALUES(?1,?2,?3,?4,?5,?6)"));
    for (size_t i = 0; i < parts.size(); ++i) {
        st.bind(1, int64_t(i + 1));
        st.bind(2, int64_t(parts[i].length));
        st.bind(3, int64_t(parts[i].width));
        st.bind(4, int64_t(parts[i].count));
        st.bind(5, int64_t(parts[i].colour));
        // rotate is stored as -1 for true and 0 for false.
        st.bind(6, int64_t(parts[i].rotate ? -1 : 0));
        st.execute();
    }
}

QString DumpTable(const QString& table)
{
    sqlite3* db = SharedConnection();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid")).toUtf8();
    // A statement that fails to prepare, such as one on a missing table, yields <error> instead of
    // a dump.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("<error>");
    QString out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                out += QString::number(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                // Seventeen significant digits let a double read back as the same value.
                out += QString::number(sqlite3_column_double(st, i), 'g', 17);
                break;
            case SQLITE_NULL:
                out += QStringLiteral("NULL");
                break;
            // Text and anything else is quoted. Each value ends with | and each row with a
            // newline, so an empty table dumps as an empty string.
            default:
                out += QLatin1Char('\'') +
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + QLatin1Char('\'');
                break;
            }
            out += QLatin1Char('|');
        }
        out += QLatin1Char('\n');
    }
    sqlite3_finalize(st);
    return out;
}

int CountRows(const QString& table, const QString& where)
{
    Recordset rs = gDao().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    return rs.field(0).intValue();
}

// The fixture is built before the body runs, so the input rows go into its fresh database.
EngineOnDb::EngineOnDb(const std::vector<StockInput>& stock, const std::vector<PartInput>& parts, int kerf)
    : db(std::make_unique<DbFixture>())
{
    WriteInput(stock, parts);
    host = std::make_unique<HeadlessHost>(kerf, 0x0000FF);
    engine.SetHost(host.get());
    engine.SetProgress(&progress);
}

// Releasing the host in the body destroys it before the engine and progress, while the database
// fixture still exists.
EngineOnDb::~EngineOnDb() { host.reset(); }

// Compute runs only when BeforeCompute succeeds.
bool EngineOnDb::Run() { return engine.BeforeCompute() && engine.Compute(); }
