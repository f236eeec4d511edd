#pragma once
// The verdicts of the checks for damage (DatabaseCheck.h) kept from one run to the next, each with
// what identifies the state of the file it holds for: SQLite's file change counter (bytes 24-27 of
// its header, counted up by every transaction that changes the file), its size and its time of
// last change. A verdict holds for as long as these are the same.
//
// Given a place (KeepDatabaseVerdictsIn), each verdict is written there as it comes, and read at
// the next start: a file in the state of its kept verdict has that verdict at once. At a clean quit
// the program keeps its own last writes as clean (KeepVerdictsOfSoundFiles), but only where the
// file is still as the program last saw it.
//
// The record is a text file, one line per file: "<counter> <size> <modified-ns> <canonical path>"
// for a clean verdict, "damaged <counter> <size> <modified-ns> <problem, percent-encoded> <path>"
// for a damaged one. A line that does not read so is skipped (its file is then checked again).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

struct sqlite3;
struct sqlite3_file;

struct DatabaseFileState {
    int64_t counter = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const DatabaseFileState&) const = default;
};

struct KeptVerdict {
    DatabaseFileState state;
    QString problem;   // empty: clean; else the first problem the check met
    bool operator==(const KeptVerdict&) const = default;
};

// By canonical path.
using KeptVerdicts = std::map<QString, KeptVerdict>;

// The file that keeps the verdicts from one run to the next (read now, rewritten at each new
// verdict); empty: they last for the run.
void KeepDatabaseVerdictsIn(const QString& recordPath);
// The program's clean quit, once its last write went in (no transaction open): keeps as clean the
// state of every file found sound in this run that is still in the state the program last saw of
// it (its check's, or the one its own last write left), so that the next start need not read a
// file nothing else touched meanwhile. A file another program changed since, one with a journal
// beside it (a write that did not end) and one whose check still reads keep no clean verdict.
void KeepVerdictsOfSoundFiles();

// The state of the file that `reading` has open as "main", its header read through that
// connection's own file handle (a descriptor of our own, once closed, would drop every lock this
// process holds on the file). None when it cannot be read.
std::optional<DatabaseFileState> ReadDatabaseFileState(sqlite3* reading, const QString& path);
// The same through an engine's file of the path (encoded for the system).
std::optional<DatabaseFileState> ReadDatabaseFileState(sqlite3_file* file, const QByteArray& encodedPath);

// The verdicts kept in the record; none when it cannot be read.
KeptVerdicts ReadKeptVerdicts(const QString& recordPath);
// Replaces the record by these verdicts, whole or not at all. A record that cannot be written
// costs the next start a check, nothing more.
void WriteKeptVerdicts(const QString& recordPath, const KeptVerdicts& verdicts);

// The checks' use of the kept verdicts (DatabaseCheck.cpp), by canonical path.
namespace dbcore {
std::optional<KeptVerdict> keptVerdict(const QString& key);
// Keeps the verdict for the state (none: forgets the file's); the record is rewritten when it
// changed. Called without the checks' lock.
void keepVerdict(const QString& key, const std::optional<DatabaseFileState>& state, const QString& problem);
// Forgets every verdict and the record's place (the checks stop).
void forgetKeptVerdicts();
}   // namespace dbcore
