#pragma once
// The verdicts of the checks for damage (DatabaseCheck.h) kept from one run to the next, each with
// what identifies the state of the file it holds for: SQLite's file change counter (bytes 24-27 of
// its header, counted up by every transaction that changes the file), its size and its time of
// last change. A verdict holds for as long as these are the same.
//
// The record is a text file, one line per file: "<counter> <size> <modified-ns> <canonical path>"
// for a clean verdict, "damaged <counter> <size> <modified-ns> <problem, percent-encoded> <path>"
// for a damaged one. A line that does not read so is skipped (its file is then checked again).
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

struct sqlite3;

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

// The state of the file that `reading` has open as "main", its header read through that
// connection's own file handle (a descriptor of our own, once closed, would drop every lock this
// process holds on the file). None when it cannot be read.
std::optional<DatabaseFileState> ReadDatabaseFileState(sqlite3* reading, const QString& path);

// The verdicts kept in the record; none when it cannot be read.
KeptVerdicts ReadKeptVerdicts(const QString& recordPath);
// Replaces the record by these verdicts, whole or not at all. A record that cannot be written
// costs the next start a check, nothing more.
void WriteKeptVerdicts(const QString& recordPath, const KeptVerdicts& verdicts);
