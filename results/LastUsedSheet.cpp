/*
 * Builds a WHERE clause on 使用面積, optionally narrowed to one pattern, and looks up MAX(連番) in
 * パターン母材 through gDao().Lookup, converting the result with CvtInt.
 */
#include "results/LastUsedSheet.h"

#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"

int16_t LastUsedSheet(std::optional<int32_t> patternNo)
{
    const cBase& b = gBase();
    QString where = QStringLiteral("使用面積 <> 0");
    if (patternNo)
        where += QStringLiteral(" AND パターン番号 = ") + b.CvtSQL(Variant(*patternNo), kSqlLong);
    return b.CvtInt(gDao().Lookup(QStringLiteral("パターン母材"), QStringLiteral("MAX(連番)"), where));
}
