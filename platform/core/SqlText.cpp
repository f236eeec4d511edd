/*
 * Quotes names and texts for SQLite by doubling their quote character, builds the URI each
 * connection opens through the watched VFS, and rewrites #...# date literals as quoted date texts.
 * translateSql scans one character at a time. It tracks whether it is inside quoted text, a quoted
 * name or a bracketed name. Only outside these does it look for a closing # whose contents
 * ParseSerialText accepts.
 */
#include "platform/core/SqlText.h"

#include "platform/core/DateSerial.h"
#include "platform/core/WatchedFiles.h"

#include <QFileInfo>

namespace dbcore {

QString quoteIdent(const QString& name)
{
    // For example, a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString quoteText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString uriFor(const QString& path, bool readOnly)
{
    QString p = QFileInfo(path).absoluteFilePath();
    // % is escaped first so that the %3f and %23 added next are not escaped again; an unescaped ?
    // or # would end the path part of the URI.
    p.replace(QLatin1Char('%'), QStringLiteral("%25"));
    p.replace(QLatin1Char('?'), QStringLiteral("%3f"));
    p.replace(QLatin1Char('#'), QStringLiteral("%23"));
    return QStringLiteral("file:") + p + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")) +
           QStringLiteral("&vfs=") + QLatin1String(watchedVfs());
}

QString translateSql(const QString& sql)
{
    // Text without any # cannot hold a date literal and is returned unchanged.
    if (!sql.contains(QLatin1Char('#')))
        return sql;
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            // A doubled quote such as 'it''s' closes and at once reopens the quote, so the scan
            // stays inside the text.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
            out += c;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype end = sql.indexOf(QLatin1Char('#'), i + 1);
            // With no closing #, or contents that are not a date, the # is copied as it is and the
            // scan goes on from the next character.
            if (end > i) {
                const QString inner = sql.mid(i + 1, end - i - 1);
                double serial;
                if (ParseSerialText(inner, &serial)) {
                    out += quoteText(SerialText(serial));
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}   // namespace dbcore
