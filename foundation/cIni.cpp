/*
 * Reads and writes single keys of the INI file at path_ by scanning its lines on every call.
 * ReadLines loads the raw bytes as lines, and FindKey decodes each line with FromAnsi to find the
 * section header, the key and the section's last non-blank line. GetIniStr reads the value at that
 * place, and SetIni edits that place and writes the whole file back. Nothing is cached, so each
 * call rereads the file. gIni gives one shared instance, whose path setPro_IniPath can change.
 */
#include "foundation/cIni.h"

#include "foundation/Globals.h"
#include "foundation/cBase.h"
#include "platform/core/AnsiText.h"
#include "platform/core/AppInfo.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

constexpr int kValueBytes = 511;   // a 512-byte buffer, one byte for the terminating NUL

// A missing or unreadable file gives an empty list, which SetIni then fills and writes as a new
// file. "a\r\nb\r\n" splits into "a\r", "b\r" and a trailing empty element; that element is
// dropped and the CRs are chopped, giving "a" and "b", so LF-only files read the same.
QList<QByteArray> ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();   // after the last line end
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// Whether the line is a "[name]" section header, and its name.
bool IsSectionLine(const QString& trimmedLine, QString& name)
{
    if (!trimmedLine.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype end = trimmedLine.indexOf(QLatin1Char(']'));
    // A header without "]" takes the rest of the line as its name, so "[abc" names abc; any text
    // after "]" is ignored.
    name = trimmedLine.mid(1, end < 0 ? -1 : end - 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Where a key stands: the line of its section header, of the key itself, and the last line
// of the section that is not blank. -1 for what is missing.
struct KeyPlace {
    int section = -1, key = -1, lastInSection = -1;
};

// Scans from the top and matches names without regard to case. Inside the first matching section,
// the next header stops the scan, so a later section with the same name is never searched. A line
// without "=" still counts toward lastInSection but is never taken as the key.
KeyPlace FindKey(const QList<QByteArray>& lines, const QString& section, const QString& key, QString* value)
{
    KeyPlace place;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = FromAnsi(lines[i]).trimmed();
        if (QString name; IsSectionLine(line, name)) {
            if (place.section >= 0 && inSection)
                break;   // the first matching section ends here
            inSection = SameName(name, section);
            if (inSection) {
                place.section = i;
                place.lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines are left out, so an inserted key lands right after the section's last entry
        // and the blank lines that separate it from the next section stay below it.
        if (!line.isEmpty())
            place.lastInSection = i;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !SameName(line.left(eq).trimmed(), key))
            continue;
        place.key = i;
        if (value)
            *value = line.mid(eq + 1).trimmed();
        break;
    }
    return place;
}

}   // namespace

// Each cIni takes AppPath once, when it is constructed.
cIni::cIni() : path_(AppPath() + QStringLiteral("/Setting.ini")) {}

cIni& gIni()
{
    // One instance for the whole program, built on first use.
    static cIni ini;
    return ini;
}

QString cIni::GetSetIniStr(const QString& section, const QString& key, const QString& defaultValue)
{
    // A key holding only blanks, or quotes around nothing, counts as missing and is overwritten
    // with the default.
    const QString value = GetIniStr(section, key).trimmed();
    if (!value.isEmpty())
        return value;
    SetIni(section, key, defaultValue);
    return defaultValue;
}

QString cIni::GetIniStr(const QString& section, const QString& key) const
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return QString();
    QString value;
    if (FindKey(ReadLines(path_), section.trimmed(), key.trimmed(), &value).key < 0)
        return QString();
    // Matching quotes at both ends are removed before the cut at ";", so key="a;b" still reads as
    // a.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    value = gBase().PickString2(value, 1, kValueBytes).trimmed();
    const qsizetype comment = value.indexOf(QLatin1Char(';'));
    return comment < 0 ? value : value.left(comment).trimmed();
}

void cIni::SetIni(const QString& section, const QString& key, const Variant& value)
{
    const QString sec = section.trimmed(), k = key.trimmed();
    if (sec.isEmpty() || k.isEmpty())
        return;
    QList<QByteArray> lines = ReadLines(path_);
    const QByteArray entry = ToAnsi(k + QStringLiteral("=\"") + gBase().CvtStr(value) + QLatin1Char('"'));
    const KeyPlace place = FindKey(lines, sec, k, nullptr);
    // An existing key line is replaced in place. In a present section the entry goes after the
    // section's last non-blank line. Otherwise a new section with the entry is appended at the end
    // of the file.
    if (place.key >= 0) {
        lines[place.key] = entry;
    } else if (place.section >= 0) {
        lines.insert(place.lastInSection + 1, entry);
    } else {
        lines.append(ToAnsi(QLatin1Char('[') + sec + QLatin1Char(']')));
        lines.append(entry);
    }
    // QSaveFile writes to a temporary file and replaces the INI only on commit, so a failed open
    // or write leaves the old contents. Every line is written back with CR LF, including lines
    // that were read with LF only.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QByteArray& line : lines)
        f.write(line + QByteArrayLiteral("\r\n"));
    f.commit();
}
