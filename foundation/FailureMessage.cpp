#include "foundation/FailureMessage.h"

#include <algorithm>
#include <sqlite3.h>

QString NoRoomLine(const DiskRoom& room)
{
    // A number and its unit stay on one line of the box.
    const auto megabytes = [](int64_t bytes) {
        return QString::number(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral("\u00A0MB");
    };
    const QString free = megabytes(std::max<int64_t>(room.free, 0));
    const QString cause =
        room.ranShort
            ? QStringLiteral("ディスクの空き容量が足りなくなりました（空き %1、空けておく容量 %2）。")
                  .arg(free, megabytes(room.keepFree))
            : QStringLiteral("ディスクの空き容量が足りません（空き %1、必要 %2）。").arg(free, megabytes(room.needed));
    return cause + QStringLiteral("\r\n") + room.folder;
}

QString FailureMessage(const QString& message, const QString& why)
{
    return why.isEmpty() ? message : message + QStringLiteral("\r\n") + why;
}

namespace {

const QString kWorkFailed = QStringLiteral("データベースの処理に失敗しました");

// SQLite's primary code of an engine error's number; 0 for a number of the database layer's own
// (the original engine's, from 3000 to 3999: Database.h), whose low byte means nothing. SQLite's
// own numbers there are only extended I/O errors.
int primaryCode(int number)
{
    const bool layers = number >= 3000 && number < 4000 && (number & 0xFF) != SQLITE_IOERR;
    return layers ? 0 : number & 0xFF;
}

}   // namespace

QString DatabaseErrorLine(int number)
{
    // The codes of each cause: primary codes, and extended codes that mean more than their primary
    // code does (read first).
    static const struct {
        int codes[3];
        const char16_t* words;
    } kCauses[] = {
        {{SQLITE_BUSY, SQLITE_LOCKED}, u"データベースファイルを別のプログラムが使用しています。"},
        {{SQLITE_CORRUPT, SQLITE_NOTADB}, u"データベースファイルが壊れています。"},
        {{SQLITE_FULL}, u"ディスクの空き容量が足りません。"},
        {{SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_PERM}, u"データベースファイルに書き込みできません。"},
        {{SQLITE_IOERR}, u"データベースファイルを読み書きできませんでした。"},
        // A write the damage checks refused, when prepared or at its commit (ConnectionGuards.cpp).
        {{SQLITE_AUTH, SQLITE_CONSTRAINT_COMMITHOOK},
         u"データベースファイルが壊れているか、まだ確認が終わっていません。"},
    };
    for (const int code : {number, primaryCode(number)})
        for (const auto& c : kCauses)
            if (code != SQLITE_OK && std::find(std::begin(c.codes), std::end(c.codes), code) != std::end(c.codes))
                return QString::fromUtf16(c.words);
    return kWorkFailed + QStringLiteral("（エラー番号 %1）。").arg(number);
}

QString FailureCause(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return DatabaseErrorLine(db->number());
    if (const auto* r = dynamic_cast<const RunTimeError*>(&e); r && !r->description().isEmpty())
        return r->description();
    return kWorkFailed + QStringLiteral("。");
}
