#pragma once
// The indexes of the working database's pattern tables (パターン, パターン母材, パターン部材), as
// schema/working.sql creates them, and those a file lacks: an older program dropped them while a
// search ran and was killed, or failed on a full disk. The start, the pattern list, the detail
// window and the pattern store's Begin build any that are missing before they read or write the
// tables.

// Whether the file lacks any of them, and every one it lacks built again in a transaction of its
// own (nothing when none is missing). Both throw DbError; a failed build builds nothing.
bool PatternIndexesMissing();
void RestorePatternIndexes();
