/*
 * Helpers for the printer table and the report ini file: an OS flag that picks the name and port
 * columns, the print-mode labels, the report names listed in the program's ini, and a
 * single-statement write in its own transaction.
 */
#include "printing/PrinterTable.h"

#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "foundation/cDao.h"
#include "foundation/cFile.h"
#include "foundation/cIni.h"
#include "foundation/cSystem.h"
#include "platform/core/AppInfo.h"

// 1 on the NT family, 2 otherwise; the column helpers treat any flag other than 1 as the 9x
// columns.
int16_t PrinterOsFlag() { return cSystem().IsWindowsNT() ? 1 : 2; }

QString PrinterNameColumn(int16_t osFlag)
{
    return osFlag == 1 ? QStringLiteral("PrinterNameNT") : QStringLiteral("PrinterName9x");
}

QString PrinterPortColumn(int16_t osFlag)
{
    return osFlag == 1 ? QStringLiteral("PrinterPortNT") : QStringLiteral("PrinterPort9x");
}

const std::vector<std::pair<int, QString>>& PrintModeNames()
{
    static const std::vector<std::pair<int, QString>> names = {
        {0, QStringLiteral("選択")},     {1, QStringLiteral("印刷")}, {2, QStringLiteral("プレビュー")},
        {3, QStringLiteral("選択+PDF")}, {4, QStringLiteral("全て")}, {9, QStringLiteral("確認なし")},
    };
    return names;
}

QString ReportIniPath() { return gFile().MakeFullPath(AppPath(), AppExeName() + QStringLiteral(".ini")); }

std::vector<std::pair<int, QString>> IniReportNames()
{
    cIni& ini = gIni();
    ini.setPro_IniPath(ReportIniPath());
    std::vector<std::pair<int, QString>> names;
    for (int n = 1;; ++n) {
        // Keys run ReportName01, ReportName02 and so on: n = 7 gives "07", and n = 100 gives
        // "100".
        const QString key = QStringLiteral("ReportName") + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString value = ini.GetSetIniStr(QStringLiteral("ReportNames"), key, QString());
        // The first missing or empty key ends the list, so a name after a gap is never read.
        if (value.isEmpty())
            break;
        names.emplace_back(n, gBase().PickString(value, 1, 50));
    }
    return names;
}

bool WritePrinterRow(const QString& sql)
{
    gDao().BeginTrans();
    // Commits only when the statement affected at least one row; zero rows rolls back and gives
    // false.
    if (gDao().Execute(sql, dbFailOnError) > 0) {
        gDao().CommitTrans();
        return true;
    }
    gDao().RollbackTrans();
    return false;
}
