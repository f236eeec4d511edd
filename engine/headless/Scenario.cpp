/*
 * Turns a scenario JSON object into the working database's input tables and runs the engine's
 * compute steps on it headless. WriteScenarioInput checks the shape and then every number before
 * deleting and refilling 母材, 部材 and 設定 and updating システム設定. RunScenario then builds a HeadlessHost
 * from the kerf, reads the settings back and times the steps.
 */
#include "engine/headless/Scenario.h"

#include "engine/SystemSettingsRow.h"
#include "engine/headless/HeadlessHost.h"
#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "platform/core/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// True only for an array of exactly size elements that are all JSON numbers, except that position
// boolAt may also be a Boolean. The default of -1 allows no Boolean.
bool isNumberArray(const QJsonValue& v, int size, int boolAt = -1)
{
    if (!v.isArray() || v.toArray().size() != size)
        return false;
    const QJsonArray a = v.toArray();
    for (int i = 0; i < size; ++i)
        if (!(a[i].isDouble() || (i == boolAt && a[i].isBool())))
            return false;
    return true;
}

// A JSON number or Boolean as the database stores it (true is -1); numbers are checked first.
int64_t integer(const QJsonValue& v) { return v.isBool() ? (v.toBool() ? -1 : 0) : int64_t(v.toDouble()); }

// The tables hold whole numbers of 32 bits; anything else would be converted silently.
bool wholeNumber(const QJsonValue& v)
{
    const double d = v.toDouble();
    // A value that is not a JSON number passes here and is left to the shape checks. For example,
    // 2.5 and 3e9 fail, while 7 and true pass.
    return !v.isDouble() || (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0);
}

QString badNumberText(const QString& where, const QJsonValue& v)
{
    return QStringLiteral("scenario: %1 is %2, not a whole number from -2147483648 to 2147483647")
        .arg(where, QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
}

// The first number of the scenario that is not a whole number of 32 bits; empty when there is none.
QString badNumber(const QJsonArray& stock, const QJsonArray& parts, const QJsonArray& kerf, const QJsonObject& settings)
{
    // The order is fixed (stock rows, part rows, kerf, then settings), so the message names the
    // first offender, such as "a value of part row 2", with rows counted from 1.
    const std::pair<const char*, const QJsonArray*> tables[] = {{"stock row", &stock}, {"part row", &parts}};
    for (const auto& [name, rows] : tables)
        for (qsizetype r = 0; r < rows->size(); ++r)
            for (const QJsonValue v : rows->at(r).toArray())
                if (!wholeNumber(v))
                    return badNumberText(QStringLiteral("a value of %1 %2").arg(QLatin1String(name)).arg(r + 1), v);
    for (const QJsonValue v : kerf)
        if (!wholeNumber(v))
            return badNumberText(QStringLiteral("a value of \"kerf\""), v);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if (!wholeNumber(it.value()))
            return badNumberText(QStringLiteral("setting ") + it.key(), it.value());
    return QString();
}

}   // namespace

QString WriteScenarioInput(const QJsonObject& s, bool* badNumberFound)
{
    if (badNumberFound)
        *badNumberFound = false;
    const QJsonValue stock = s.value(QStringLiteral("stock")), parts = s.value(QStringLiteral("parts")),
                     kerf = s.value(QStringLiteral("kerf")), settings = s.value(QStringLiteral("settings"));
    if (!stock.isArray() || !parts.isArray() || !isNumberArray(kerf, 2) ||
        !(settings.isUndefined() || settings.isObject()))
        return QStringLiteral(
            "scenario: \"stock\" and \"parts\" must be arrays, \"kerf\" [幅, 色], \"settings\" an object");
    // This pass runs before any table is touched, so a bad number leaves the database as it was.
    const QString bad = badNumber(stock.toArray(), parts.toArray(), kerf.toArray(), settings.toObject());
    if (!bad.isEmpty()) {
        if (badNumberFound)
            *badNumberFound = true;
        return bad;
    }
    cDao& dao = gDao();
    // From here on the tables are emptied and refilled. A row of the wrong shape returns part-way
    // through, and the rows inserted before it stay.
    dao.Execute(QStringLiteral("DELETE FROM 母材"), dbFailOnError);
    dao.Execute(QStringLiteral("DELETE FROM 部材"), dbFailOnError);
    dao.Execute(QStringLiteral("DELETE FROM 設定"), dbFailOnError);
    Statement st = dao.Prepare(QStringLiteral("INSERT INTO 母材 (母材番号,長さ,幅,数,色値) VALUES(?1,?2,?3,?4,?5)"));
    int no = 0;
    for (const QJsonValue row : stock.toArray()) {
        if (!isNumberArray(row, 4))
            return QStringLiteral("scenario: every stock row is [長さ, 幅, 数, 色値]");
        const QJsonArray a = row.toArray();
        st.bind(1, int64_t(++no));
        for (int i = 0; i < 4; ++i)
            st.bind(i + 2, integer(a[i]));
        st.execute();
    }
    st = dao.Prepare(QStringLiteral("INSERT INTO 部材 (部材番号,長さ,幅,数,色値,回転) VALUES(?1,?2,?3,?4,?5,?6)"));
    no = 0;
    for (const QJsonValue row : parts.toArray()) {
        // isNumberArray lets the fifth value be a number or a Boolean, and this extra test demands
        // the Boolean, which integer stores as -1 or 0.
        if (!isNumberArray(row, 5, 4) || !row.toArray()[4].isBool())
            return QStringLiteral("scenario: every part row is [長さ, 幅, 数, 色値, 回転] with 回転 true or false");
        const QJsonArray a = row.toArray();
        st.bind(1, int64_t(++no));
        for (int i = 0; i < 5; ++i)
            st.bind(i + 2, integer(a[i]));
        st.execute();
    }
    st = dao.Prepare(QStringLiteral("INSERT INTO 設定 (ライン,ライン幅) VALUES(?1,?2)"));
    // The kerf array is [width, colour], so ライン gets the colour (index 1) and ライン幅 gets the width
    // (index 0).
    st.bind(1, integer(kerf.toArray()[1]));
    st.bind(2, integer(kerf.toArray()[0]));
    st.execute();

    static const QStringList columns = {
        QStringLiteral("切取補助線"),       QStringLiteral("切取位置"),    QStringLiteral("部材切取順序"),
        QStringLiteral("部材切取順序詳細"), QStringLiteral("回転方式"),    QStringLiteral("スリット"),
        QStringLiteral("スリット線"),       QStringLiteral("表示サイズ"),  QStringLiteral("表示母材"),
        QStringLiteral("表示リスト"),       QStringLiteral("並び替え項目")};
    const QJsonObject given = settings.toObject();
    for (auto it = given.begin(); it != given.end(); ++it) {
        // 並び替え項目, the last column, is the only text setting, and every other setting must be a
        // JSON number.
        const bool text = it.key() == columns.last();
        // A key is spliced into the SQL only after it matches one of the fixed column names.
        if (!columns.contains(it.key()) || (text ? !it.value().isString() : !it.value().isDouble()))
            return QStringLiteral("scenario: unknown setting or wrong value: ") + it.key();
        // Each setting is its own UPDATE with no WHERE, so it applies to every row of システム設定.
        st = dao.Prepare(QStringLiteral("UPDATE システム設定 SET ") + it.key() + QStringLiteral(" = ?1"));
        // An empty sort text is stored as NULL.
        if (text)
            st.bind(1, it.value().toString().isEmpty() ? Variant::null() : Variant(it.value().toString()));
        else
            st.bind(1, integer(it.value()));
        st.execute();
    }
    return QString();
}

int32_t ScenarioKerfWidth(const QJsonObject& s)
{
    // integer truncates, but badNumber has already required a whole 32-bit value, so the cast
    // keeps it unchanged.
    return int32_t(integer(s.value(QStringLiteral("kerf")).toArray()[0]));
}
int32_t ScenarioKerfColour(const QJsonObject& s)
{
    return int32_t(integer(s.value(QStringLiteral("kerf")).toArray()[1]));
}

QString ReadScenarioFile(const QString& path, QJsonObject& scenario)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // An unparsable file and a JSON array or scalar both land here. parseError tells them apart
    // and gives, for an unparsable file, the error text with its byte offset.
    if (!doc.isObject())
        return QStringLiteral("scenario: ") +
               (parseError.error != QJsonParseError::NoError
                    ? parseError.errorString() + QStringLiteral(" at offset ") + QString::number(parseError.offset)
                    : QStringLiteral("the file is JSON but not an object {...}"));
    scenario = doc.object();
    return QString();
}

ScenarioOutcome RunScenario(const QJsonObject& scenario, PatternStore* store, bool sheetMemo, int64_t layoutThreadFrom)
{
    ScenarioOutcome outcome;
    // Any non-empty text returns before a host or an engine is made.
    outcome.invalid = WriteScenarioInput(scenario, &outcome.badNumber);
    if (!outcome.invalid.isEmpty())
        return outcome;

    HeadlessHost host(ScenarioKerfWidth(scenario), ScenarioKerfColour(scenario));
    HeadlessProgress progress;
    Engine engine;
    engine.SetHost(&host);
    engine.SetProgress(&progress);
    engine.SetStore(store);
    SystemSettingsRow row;   // without a row, the settings' defaults
    // The return value is ignored, so with no row the settings keep their defaults.
    ReadSystemSettings(row);
    engine.Settings = row.settings;
    engine.UseSheetMemo = sheetMemo;
    engine.LayoutThreadFrom = layoutThreadFrom;

    QElapsedTimer clock;
    clock.start();
    // Each step runs only if the one before returned true. falseStep names the first step that
    // returned false and stays empty when all three succeed.
    if (!engine.CheckInputValue())
        outcome.falseStep = QStringLiteral("CheckInputValue");
    else if (!engine.BeforeCompute())
        outcome.falseStep = QStringLiteral("BeforeCompute");
    else if (!engine.Compute())
        outcome.falseStep = QStringLiteral("Compute");
    outcome.seconds = double(clock.nsecsElapsed()) / 1e9;
    outcome.reason = engine.stopReason();
    outcome.Unit = engine.Unit;
    outcome.PiecePartTotal = engine.PiecePartTotal;
    outcome.CombinationCount = engine.CombinationCount;
    outcome.PatternNo = engine.PatternNo;
    return outcome;
}
