/*
 * Builds the work table パターン詳細 from the pattern tables and supplies the two grids' statements.
 * WriteDetail runs DeleteDetail and InsertDetail inside a transaction when one can be started.
 * InsertDetail builds the column list once. For 連番 0 it takes the averages from PaternRecordSet;
 * for each 連番 up to lastSheet it takes the areas from BozaiRecordSet. Each row then gets one count
 * per part from BuzaiRecordSet. Each database call runs through RunLogged under kForm, and open
 * yields an empty optional when opening fails.
 */
#include "results/DetailTable.h"

#include "engine/EngineTypes.h"
#include "foundation/Globals.h"
#include "foundation/LoggedCall.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"

namespace {

const QString kForm = QStringLiteral("frmDetail");

// These wrap a value as a long or text SQL literal through CvtSQL, for splicing into the
// statements below.
QString lng(int32_t v) { return gBase().CvtSQL(Variant(v), kSqlLong); }
QString text(const QString& v) { return gBase().CvtSQL(Variant(v), kSqlText); }

// rs is set only if OpenRecordset returns. A failure that RunLogged logs therefore leaves the
// optional empty.
std::optional<Recordset> open(const char* procedure, const QString& sql)
{
    std::optional<Recordset> rs;
    RunLogged(kForm, procedure, [&] { rs = gDao().OpenRecordset(sql, dbOpenDynaset, dbReadOnly, dbReadOnly); });
    return rs;
}

// A field of the current row; Null where there is none (the conversions then give 0).
Variant fieldOf(const Recordset& rs, const QString& name)
{
    return rs.bof() || rs.eof() ? Variant::null() : rs.field(name);
}

// "pieces/quantity" of one part on one sheet (sheet 0: on every sheet).
QString countText(int32_t patternNo, int16_t sheet, int16_t part, int16_t quantity)
{
    const cBase& b = gBase();
    int32_t count = 0;
    // The grouped query gives one row per 部材番号 and 色, and the count is read from the current row.
    // With no row it stays 0. For example, 3 pieces of a part with quantity 5 give "3/5".
    if (std::optional<Recordset> rs = BuzaiRecordSet(patternNo, sheet, part))
        count = b.CvtLng(fieldOf(*rs, QStringLiteral("数")));
    return QString::number(count) + QLatin1Char('/') + QString::number(quantity);
}

// An area and its rate as the sheet rows show them: 1,234,567 (85.30%).
QString areaText(const Recordset& rs, const QString& area, const QString& rate)
{
    const cBase& b = gBase();
    // "#,###,##0" groups thousands; "0.00" keeps two decimals.
    return FormatNumber(b.CvtLng(fieldOf(rs, area)), QStringLiteral("#,###,##0")) + QStringLiteral(" (") +
           FormatNumber(b.CvtDbl(fieldOf(rs, rate)), QStringLiteral("0.00")) + QStringLiteral("%)");
}

}   // namespace

void DeleteDetail()
{
    RunLogged(kForm, "DeleteDetail", [] { gDao().Execute(QStringLiteral("DELETE FROM パターン詳細"), dbFailOnError); });
}

void InsertDetail(int32_t patternNo, int16_t lastSheet, const std::vector<JobPart>& parts)
{
    RunLogged(kForm, "InsertDetail", [&] {
        const cBase& b = gBase();
        QString head = QStringLiteral("INSERT INTO パターン詳細 (連番,母材番号,枝番,使用材,切代,端材,余材");
        for (size_t n = 1; n <= parts.size(); ++n)
            head += QStringLiteral(",部材") + QString::number(n);
        head += QStringLiteral(" ) Values(");

        // i 0 is the TOTAL row, and the loop includes lastSheet itself.
        for (int16_t i = 0; i <= lastSheet; ++i) {
            QString sql = head;
            if (i == 0) {
                // The TOTAL row gets 0 for 連番, 母材番号 and 枝番. DetailGridSql orders by 母材番号 and 枝番,
                // so it shows first as "0-0".
                sql += QStringLiteral("0,0,0,");
                std::optional<Recordset> rs = PaternRecordSet(patternNo);
                // return leaves the whole lambda, ending the build. Any rows already executed stay
                // in the table.
                if (!rs)
                    return;
                QStringList rates;
                // The four averages fill 使用材, 切代, 端材 and 余材, in that order, as text such as
                // "85.30%".
                for (const char16_t* f : {u"平均使用率", u"平均切代率", u"平均端材率", u"平均余材率"})
                    rates << text(FormatNumber(b.CvtDbl(fieldOf(*rs, QString::fromUtf16(f))), QStringLiteral("0.00")) +
                                  QLatin1Char('%'));
                sql += rates.join(QLatin1Char(','));
            } else {
                std::optional<Recordset> rs = BozaiRecordSet(patternNo, i);
                if (!rs)
                    return;
                if (rs->eof())
                    continue;   // no used sheet with this 連番
                // 連番, 母材番号 and 枝番 are written as text literals of their numbers.
                sql += QLatin1Char(' ') + text(QString::number(i)) + QLatin1Char(',') +
                       text(QString::number(b.CvtLng(rs->field(QStringLiteral("母材番号"))))) + QLatin1Char(',') +
                       text(QString::number(b.CvtLng(rs->field(QStringLiteral("枝番")))));
                // The pairs follow the column order 使用材, 切代, 端材, 余材. Each value is written as
                // "area (rate%)".
                for (const auto& [area, rate] : {std::pair{u"使用面積", u"使用率"}, std::pair{u"切代面積", u"切代率"},
                                                 std::pair{u"端材面積", u"端材率"}, std::pair{u"余材面積", u"余材率"}})
                    sql += QLatin1Char(',') + text(areaText(*rs, QString::fromUtf16(area), QString::fromUtf16(rate)));
            }
            // n is the 部材番号. For i 0, BuzaiRecordSet counts over every sheet with 連番 > 0, which
            // gives the TOTAL row its overall count.
            for (size_t n = 1; n <= parts.size(); ++n)
                sql += QLatin1Char(',') + text(countText(patternNo, i, int16_t(n), parts[n - 1].quantity));
            sql += QLatin1Char(')');
            // Each row is executed on its own, so an earlier row is not undone when a later one
            // fails.
            gDao().Execute(sql, dbFailOnError);
        }
    });
}

void WriteDetail(int32_t patternNo, int16_t lastSheet, const std::vector<JobPart>& parts)
{
    // batch records whether BeginTrans succeeded. If it did not, the delete and inserts run
    // without a transaction and nothing is committed or rolled back.
    const bool batch = RunLogged(kForm, "WriteDetail", [] { gDao().BeginTrans(); });
    DeleteDetail();
    InsertDetail(patternNo, lastSheet, parts);
    // A rollback is tried only when the commit fails.
    if (batch && !RunLogged(kForm, "WriteDetail", [] { gDao().CommitTrans(); }))
        RunLogged(kForm, "WriteDetail", [] { gDao().RollbackTrans(); });
}

std::optional<Recordset> PaternRecordSet(int32_t patternNo)
{
    return open("PaternRecordSet", QStringLiteral("SELECT * FROM パターン WHERE パターン番号 = ") + lng(patternNo));
}

std::optional<Recordset> BozaiRecordSet(int32_t patternNo, int16_t sheet)
{
    return open("BozaiRecordSet", QStringLiteral("SELECT * FROM パターン母材 WHERE パターン番号 = ") + lng(patternNo) +
                                      QStringLiteral(" AND 連番 = ") + lng(sheet) +
                                      QStringLiteral(" AND 使用面積 <> 0"));
}

std::optional<Recordset> BuzaiRecordSet(int32_t patternNo, int16_t sheet, int16_t part)
{
    QString sql =
        QStringLiteral("SELECT 部材番号,Count(*) AS 数,色 FROM パターン部材 WHERE パターン番号 = ") + lng(patternNo);
    // Sheet 0 selects every 連番 above 0, leaving out rows with 連番 0.
    sql += sheet != 0 ? QStringLiteral(" AND 連番 =") + lng(sheet) : QStringLiteral(" AND 連番 > 0");
    // Part 0 adds no filter, so every 部材番号 gets a group.
    if (part != 0)
        sql += QStringLiteral(" AND 部材番号 =") + lng(part);
    sql += QStringLiteral(" Group By 部材番号,色");
    return open("BuzaiRecordSet", sql);
}

QString DetailGridSql()
{
    // The CAST and || build 母番 as "母材番号-枝番", e.g. 3 and 1 give "3-1".
    return QStringLiteral(
        "SELECT 連番,CAST(母材番号 AS TEXT) || '-' || CAST(枝番 AS TEXT) AS 母番,使用材,切代,端材,余材,"
        "部材1,部材2,部材3,部材4,部材5,部材6,部材7,部材8,部材9,部材10,部材11,部材12"
        " FROM パターン詳細 ORDER BY 母材番号,枝番");
}

QString PartGridSql(int32_t patternNo, int16_t unit, int16_t cutPosition)
{
    // The stored coordinates are multiplied by unit, so the grid shows input units rather than
    // cells.
    const QString u = QString::number(unit);
    QString sql = QStringLiteral("SELECT 連番,CAST(母材番号 AS TEXT) || '-' || CAST(枝番 AS TEXT) AS 母番,") +
                  QStringLiteral("開始縦 * ") + u + QStringLiteral(" As 縦１,開始横 * ") + u +
                  QStringLiteral(" As 横１,終了縦 * ") + u + QStringLiteral(" As 縦２,終了横 * ") + u +
                  QStringLiteral(" As 横２,色 FROM パターン部材 WHERE パターン番号 = ") + QString::number(patternNo) +
                  QStringLiteral(" AND 母材番号 > 0 AND 部材番号 <> 99 ORDER BY 連番,母材番号,枝番");
    // The secondary keys extend the ORDER BY: 開始横 then 開始縦 for kCutLeft, the reverse for kCutTop.
    // Any other value keeps the sheet order alone.
    if (cutPosition == kCutLeft)
        sql += QStringLiteral(",開始横,開始縦");
    else if (cutPosition == kCutTop)
        sql += QStringLiteral(",開始縦,開始横");
    return sql;
}
