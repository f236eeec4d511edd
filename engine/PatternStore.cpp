#include "engine/PatternStore.h"

#include "engine/Engine.h"
#include "engine/PatternIndexes.h"
#include "engine/VbMath.h"
#include "foundation/Globals.h"
#include "foundation/cDao.h"

#include <algorithm>
#include <exception>

namespace {
constexpr qint64 kBatchMilliseconds = 500;
// The rows per statement of the piece row statements, largest first: a layout's rows go in as few
// statements as these sizes allow, in order.
constexpr int kPieceRowsPerStatement[] = {64, 8, 1};

// The result tables in the order Clear empties them (kResultTables); Discard empties the first two.
const QString kResultTableNames[] = {QStringLiteral("パターンリスト"), QStringLiteral("パターン"),
                                     QStringLiteral("パターン部材"), QStringLiteral("パターン母材")};
const QString& kPieceTable = kResultTableNames[2];
const QString& kSheetTable = kResultTableNames[3];
static_assert(std::size(kResultTableNames) == PatternStore::kResultTables);

// The failure of a statement of the store: one for a full disk tells `growth` (DiskGrowth::ranShort)
// and names for the error log what the disk has free and what the work needs there.
std::exception_ptr storeFailure(const std::exception_ptr& failure, DiskGrowth& growth)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        if ((e.number() & 0xFF) != kErrDiskFull)
            return failure;
        growth.ranShort();
        return std::make_exception_ptr(
            DbError(e.number(), e.description() + QLatin1Char(' ') + NoRoomText(growth.room())));
    } catch (...) {}
    return failure;
}
}   // namespace

void PatternStore::Clear(const std::function<void(int)>& cleared)
{
    for (int n = 1; n <= kResultTables; ++n)
        cleared(n);
}

void SqlitePatternStore::Clear(const std::function<void(int)>& cleared)
{
    for (int n = 1; n <= kResultTables; ++n) {
        // New rows would join the ones left; the log has the statement and why it failed.
        if (gDao().Execute(QStringLiteral("DELETE FROM ") + kResultTableNames[n - 1], dbFailOnError) < 0)
            throw EngineError(QStringLiteral("%1 を空にできません。").arg(kResultTableNames[n - 1]));
        cleared(n);
    }
}

void SqlitePatternStore::Discard()
{
    std::exception_ptr failed;
    for (int n = 0; n < 2; ++n) {
        if (gDao().Execute(QStringLiteral("DELETE FROM ") + kResultTableNames[n], dbFailOnError) < 0 && !failed)
            failed =
                std::make_exception_ptr(EngineError(QStringLiteral("%1 を空にできません。").arg(kResultTableNames[n])));
    }
    if (failed)
        std::rethrow_exception(failed);
}

SqlitePatternStore::~SqlitePatternStore()
{
    try {
        End();
    } catch (...) {}
}

void SqlitePatternStore::Begin(int64_t layouts)
{
    // The indexes stay up to date while the rows go in, so that nothing is left to build after the
    // last layout nor after a stop. One lost by an earlier program killed while they were dropped
    // is built first, over tables that a computation has just emptied.
    RestorePatternIndexes();
    prepare();
    layouts_ = std::max<int64_t>(layouts, 1);
    growth_ = DiskGrowth(gDao().FilePath(), gDao().CurrentDB()->fileSpace());
}

void SqlitePatternStore::openBatch()
{
    gDao().BeginTrans();
    batchOpen_ = true;
    batchClock_.start();
}

void SqlitePatternStore::prepare()
{
    cDao& dao = gDao();
    static_assert(std::size(kPieceRowsPerStatement) == std::tuple_size_v<decltype(pieces_)>);
    for (size_t k = 0; k < pieces_.size(); ++k) {
        QString sql = QStringLiteral("INSERT INTO パターン部材 (パターン番号,連番,部材番号,母材番号,枝番,開始横,開始縦,"
                                     "終了横,終了縦,色) VALUES ");
        for (int r = 0; r < kPieceRowsPerStatement[k]; ++r)
            sql += (r ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
        pieces_[k] = dao.Prepare(sql);
    }
    sheet_ =
        dao.Prepare(QStringLiteral("INSERT INTO パターン母材 (パターン番号,連番,母材番号,枝番,最大平方,平方数,使用面積,"
                                   "使用率,切代面積,切代率,端材面積,端材率,余材面積,余材率) "
                                   "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)"));
    pattern_ =
        dao.Prepare(QStringLiteral("INSERT INTO パターン (パターン番号,パターン種別,優先順位,母材使用数,部材切取数,"
                                   "平均使用率,平均切代率,平均端材率,平均余材率) "
                                   "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)"));
    prepared_ = true;
}

void SqlitePatternStore::Store(const LayoutRows& rows)
{
    if (!prepared_)
        prepare();
    if (!batchOpen_)
        openBatch();
    // A failing step is undone alone: SQLite undoes its failing statement, and the rows its
    // statements before wrote (rowids from undoFrom on, as the rows of a table are numbered in the
    // order they go in) are deleted; the steps before it stay. No savepoint is needed, whose copy of
    // every page a step changes would cost a sixth of the storing.
    const QString* undoTable = nullptr;   // the step's table, once a statement of it went in
    int64_t undoFrom = 0;
    auto wrote = [&](const QString& table, const Statement& st, int rows) {
        if (!undoTable) {
            undoTable = &table;
            undoFrom = st.lastInsertRowid() - rows + 1;
        }
    };
    try {
        const std::vector<PatternPieceRow>& pieces = rows.pieces;
        for (size_t next = 0, k = 0; next < pieces.size();) {
            while (k + 1 < std::size(kPieceRowsPerStatement) &&
                   pieces.size() - next < size_t(kPieceRowsPerStatement[k]))
                ++k;
            Statement& st = pieces_[k];
            int i = 1;
            for (int n = 0; n < kPieceRowsPerStatement[k]; ++n) {
                const PatternPieceRow& r = pieces[next++];
                for (int64_t v : {r.パターン番号, r.連番, r.部材番号, r.母材番号, r.枝番, r.開始横, r.開始縦, r.終了横,
                                  r.終了縦, r.色})
                    st.bind(i++, v);
            }
            st.execute();
            wrote(kPieceTable, st, kPieceRowsPerStatement[k]);
        }
        undoTable = nullptr;

        for (const PatternSheetRow& r : rows.sheets) {
            int i = 1;
            for (int64_t v : {r.パターン番号, r.連番, r.母材番号, r.枝番, r.最大平方, r.平方数, r.使用面積})
                sheet_.bind(i++, v);
            sheet_.bind(i++, r.使用率);
            sheet_.bind(i++, int64_t(r.切代面積));
            sheet_.bind(i++, r.切代率);
            sheet_.bind(i++, int64_t(r.端材面積));
            sheet_.bind(i++, r.端材率);
            sheet_.bind(i++, int64_t(r.余材面積));
            sheet_.bind(i++, r.余材率);
            sheet_.execute();
            wrote(kSheetTable, sheet_, 1);
        }
        undoTable = nullptr;

        if (rows.summaryFailed)
            std::rethrow_exception(rows.summaryFailed);
        const PatternRow& p = rows.pattern;
        pattern_.bind(1, int64_t(p.パターン番号));
        pattern_.bind(2, std::string_view(p.パターン種別));
        pattern_.bind(3, std::string_view(p.優先順位));
        pattern_.bind(4, int64_t(p.母材使用数));
        pattern_.bind(5, int64_t(p.部材切取数));
        pattern_.bind(6, p.平均使用率);
        pattern_.bind(7, p.平均切代率);
        pattern_.bind(8, p.平均端材率);
        pattern_.bind(9, p.平均余材率);
        pattern_.execute();
    } catch (...) {
        const std::exception_ptr failure = storeFailure(std::current_exception(), growth_);
        if (undoTable) {
            try {
                gDao().CurrentDB()->execute(QStringLiteral("DELETE FROM ") + *undoTable +
                                            QStringLiteral(" WHERE rowid >= ") + QString::number(undoFrom));
            } catch (...) {}
        }
        try {
            Flush();
        } catch (...) {}
        std::rethrow_exception(failure);
    }
    growth_.check([] { return gDao().CurrentDB()->fileSpace(); }, double(rows.pattern.パターン番号) / layouts_);
    if (batchClock_.elapsed() >= kBatchMilliseconds)
        Flush();
}

void SqlitePatternStore::Flush()
{
    if (!batchOpen_)
        return;
    batchOpen_ = false;
    try {
        gDao().CommitTrans();
    } catch (...) {
        const std::exception_ptr failure = storeFailure(std::current_exception(), growth_);
        // A commit that failed leaves the batch open: undo it, so the next batch starts clean.
        try {
            gDao().RollbackTrans();
        } catch (...) {}
        std::rethrow_exception(failure);
    }
}

void SqlitePatternStore::End()
{
    Flush();
    for (Statement& st : pieces_)
        st = Statement();
    sheet_ = Statement();
    pattern_ = Statement();
    prepared_ = false;
}

void MemoryPatternStore::Clear(const std::function<void(int)>& cleared)
{
    signatures_ = {};
    pieces_ = {};
    sheets_ = {};
    patterns_ = {};
    PatternStore::Clear(cleared);
}

void MemoryPatternStore::Discard()
{
    for (Pattern& p : patterns_)
        p.discarded = true;
}

void MemoryPatternStore::Store(const LayoutRows& rows)
{
    if (rows.summaryFailed)
        std::rethrow_exception(rows.summaryFailed);
    PatternRow row = rows.pattern;
    std::string().swap(row.パターン種別);   // kept once in signatures_ (clear() would keep its buffer)
    const std::string* signature = &*signatures_.insert(rows.pattern.パターン種別).first;
    patterns_.push_back({pieces_.size(), sheets_.size(), rows.kerf, rows.kerfColor, std::move(row), signature});
    // Piece and kerf rows are told apart by 部材番号 when there is kerf; without kerf there is none.
    for (const PatternPieceRow& r : rows.pieces)
        if (r.部材番号 != kKerfPart || rows.kerf == 0)
            pieces_.push_back({int16_t(r.連番), int16_t(r.部材番号), int16_t(r.母材番号), int16_t(r.枝番),
                               int16_t(r.開始横), int16_t(r.開始縦), int16_t(r.終了横), int16_t(r.終了縦), r.色});
    sheets_.insert(sheets_.end(), rows.sheets.begin(), rows.sheets.end());
}

MemoryPatternStore::Rows MemoryPatternStore::rows(size_t index) const
{
    const Pattern& p = patterns_.at(index);
    const bool last = index + 1 == patterns_.size();
    const size_t pieceEnd = last ? pieces_.size() : patterns_[index + 1].firstPiece;
    const size_t sheetEnd = last ? sheets_.size() : patterns_[index + 1].firstSheet;
    Rows out;
    out.hasPattern = !p.discarded;
    out.pattern = p.row;
    out.pattern.パターン種別 = *p.signature;
    for (size_t i = p.firstPiece; i < pieceEnd; ++i) {
        const Piece& c = pieces_[i];
        out.pieces.push_back(
            {p.row.パターン番号, c.連番, c.部材番号, c.母材番号, c.枝番, c.開始横, c.開始縦, c.終了横, c.終了縦, c.色});
        if (p.kerf != 0)
            AppendKerfRows(out.pieces.back(), p.kerf, p.kerfColor, out.pieces);
    }
    out.sheets.assign(sheets_.begin() + ptrdiff_t(p.firstSheet), sheets_.begin() + ptrdiff_t(sheetEnd));
    return out;
}
