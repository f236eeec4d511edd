// The verdicts kept from one run to the next (DatabaseVerdicts.h): the record, the verdicts of
// this run, and what a clean quit keeps.
#include "platform/core/DatabaseVerdicts.h"

#include "platform/core/CheckCalls.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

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
    if (sqlite3_file_control(reading, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file)
        return std::nullopt;
    return ReadDatabaseFileState(file, QFile::encodeName(path));
}

std::optional<DatabaseFileState> ReadDatabaseFileState(sqlite3_file* file, const QByteArray& encodedPath)
{
    unsigned char counter[4] = {};
    if (!file->pMethods || file->pMethods->xRead(file, counter, 4, 24) != SQLITE_OK)
        return std::nullopt;
    struct stat st = {};
    if (::stat(encodedPath.constData(), &st) != 0)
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

namespace {

// The verdicts of this run and of the record, and where the record is.
struct Store {
    std::mutex mutex;
    KeptVerdicts kept;
    QString record;       // empty: nowhere
    std::mutex writing;   // one writer of the record at a time, the latest last
};

Store& store()
{
    static Store* s = new Store;   // never destroyed: a check's thread may outlive the statics
    return *s;
}

// Rewrites the record with the verdicts as they are now.
void writeRecord()
{
    Store& s = store();
    std::lock_guard writing(s.writing);
    QString path;
    KeptVerdicts kept;
    {
        std::lock_guard lock(s.mutex);
        path = s.record;
        kept = s.kept;
    }
    if (!path.isEmpty())
        WriteKeptVerdicts(path, kept);
}

// Keeps or forgets the file's verdict; whether that changed what is kept.
bool keep(Store& s, const QString& key, const std::optional<DatabaseFileState>& state, const QString& problem)
{
    if (!state)
        return s.kept.erase(key) > 0;
    const KeptVerdict verdict{*state, problem};
    const auto [it, added] = s.kept.try_emplace(key, verdict);
    const bool changed = added || it->second != verdict;
    it->second = verdict;
    return changed;
}

}   // namespace

namespace dbcore {

std::optional<KeptVerdict> keptVerdict(const QString& key)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.kept.find(key);
    return it == s.kept.end() ? std::nullopt : std::optional(it->second);
}

void keepVerdict(const QString& key, const std::optional<DatabaseFileState>& state, const QString& problem)
{
    Store& s = store();
    bool changed = false;
    {
        std::lock_guard lock(s.mutex);
        changed = keep(s, key, state, problem);
    }
    if (changed)
        writeRecord();
}

void forgetKeptVerdicts()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.kept.clear();
    s.record.clear();
}

}   // namespace dbcore

void KeepDatabaseVerdictsIn(const QString& recordPath)
{
    KeptVerdicts kept = recordPath.isEmpty() ? KeptVerdicts() : ReadKeptVerdicts(recordPath);
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.record = recordPath;
    for (const auto& [file, verdict] : s.kept)
        kept[file] = verdict;   // the verdicts of this run stand
    s.kept.swap(kept);
}

void KeepVerdictsOfSoundFiles()
{
    // The state of each file now, read on a connection of its own, against the one the program
    // last saw.
    std::vector<std::pair<QString, std::optional<DatabaseFileState>>> verdicts;
    for (const dbcore::FileAtQuit& file : dbcore::filesAtQuit()) {
        std::optional<DatabaseFileState> clean;
        if (file.sound && !QFile::exists(file.key + QStringLiteral("-journal"))) {
            const std::optional<DatabaseFileState> now = dbcore::stateNow(file.key);
            if (now == file.sound)
                clean = now;
        }
        // A file whose check still reads, or that changed since, keeps no clean verdict.
        verdicts.emplace_back(file.key, clean);
    }
    Store& s = store();
    bool changed = false;
    {
        std::lock_guard lock(s.mutex);
        for (const auto& [key, state] : verdicts)
            changed = keep(s, key, state, QString()) || changed;
    }
    if (changed)
        writeRecord();
}
