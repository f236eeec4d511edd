// The verdicts kept from one run to the next (DatabaseVerdicts.h).
#include "platform/core/DatabaseVerdicts.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString kDamaged = QStringLiteral("damaged");

// "<counter> <size> <modified-ns>" from three fields; none when one is no number.
std::optional<DatabaseFileState> stateFrom(const QStringList& fields, int first)
{
    bool ok[3] = {};
    const DatabaseFileState state{fields[first].toLongLong(&ok[0]), fields[first + 1].toLongLong(&ok[1]),
                                  fields[first + 2].toLongLong(&ok[2])};
    return ok[0] && ok[1] && ok[2] ? std::optional(state) : std::nullopt;
}

}   // namespace

std::optional<DatabaseFileState> ReadDatabaseFileState(sqlite3* reading, const QString& path)
{
    sqlite3_file* file = nullptr;
    unsigned char counter[4] = {};
    if (sqlite3_file_control(reading, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xRead(file, counter, 4, 24) != SQLITE_OK)
        return std::nullopt;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return DatabaseFileState{(int64_t(counter[0]) << 24) | (counter[1] << 16) | (counter[2] << 8) | counter[3],
                             st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

KeptVerdicts ReadKeptVerdicts(const QString& recordPath)
{
    KeptVerdicts kept;
    QFile f(recordPath);
    if (!f.open(QIODevice::ReadOnly))
        return kept;
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const QStringList fields = line.split(QLatin1Char(' '));
        const bool damaged = fields.value(0) == kDamaged;
        const int first = damaged ? 1 : 0;
        const int pathField = first + (damaged ? 4 : 3);
        if (fields.size() <= pathField)
            continue;
        const auto state = stateFrom(fields, first);
        const QString file = line.section(QLatin1Char(' '), pathField);
        const QString problem = damaged ? QUrl::fromPercentEncoding(fields[first + 3].toUtf8()) : QString();
        if (state && !file.isEmpty() && damaged != problem.isEmpty())
            kept[file] = KeptVerdict{*state, problem};
    }
    return kept;
}

void WriteKeptVerdicts(const QString& recordPath, const KeptVerdicts& verdicts)
{
    QSaveFile f(recordPath);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const auto& [file, v] : verdicts) {
        const DatabaseFileState& s = v.state;
        QString line = QStringLiteral("%1 %2 %3 ").arg(s.counter).arg(s.size).arg(s.modifiedNs);
        if (!v.problem.isEmpty())
            line = kDamaged + QLatin1Char(' ') + line + QString::fromLatin1(QUrl::toPercentEncoding(v.problem)) +
                   QLatin1Char(' ');
        f.write((line + file + QLatin1Char('\n')).toUtf8());
    }
    f.commit();
}
