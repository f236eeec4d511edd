/*
 * Fills a SystemSettingsRow from the first record of システム設定, a read-only recordset, converting
 * each column through gBase's CvtInt or CvtStr and deriving the sort-key flags from the sort-key
 * text.
 */
#include "engine/SystemSettingsRow.h"

#include "engine/RankingCriteria.h"
#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"

bool ReadSystemSettings(SystemSettingsRow& row)
{
    Recordset rs =
        gDao().OpenRecordset(QStringLiteral("SELECT * FROM システム設定"), dbOpenDynaset, dbReadOnly, dbReadOnly);
    // An empty table returns before any field is touched, so row keeps its values.
    if (rs.bof() || rs.eof())
        return false;
    const cBase& b = gBase();
    auto number = [&](const char16_t* column) { return b.CvtInt(rs.field(QString::fromUtf16(column))); };
    SystemSettings& s = row.settings;
    row.GuideLine = number(u"切取補助線");
    s.CutPosition = number(u"切取位置");
    s.CutOrder = number(u"部材切取順序");
    s.CutOrderDetail = number(u"部材切取順序詳細");
    s.RotationMode = number(u"回転方式");
    s.SlitMode = number(u"スリット");
    row.SlitLine = number(u"スリット線");
    row.DisplaySize = number(u"表示サイズ");
    s.DisplaySheets = number(u"表示母材");
    row.DisplayListCount = number(u"表示リスト");
    s.SortKeyList = b.CvtStr(rs.field(QStringLiteral("並び替え項目")));
    // This needs SortKeyList stored first, because the flags are derived from that text.
    s.SortKeyFlags = SortKeyFlagsOf(s.SortKeyList);
    return true;
}
