#!/usr/bin/env bash
# Damages the save file of a program folder (the program not running) as the tests damage theirs
# (tests/support/DamagedFile.h), for trying the real program's answers by hand:
#
#   free-list [TABLE|PAGE]  a few free pages made (too few for the start to compact the file), then
#                           the first trunk page of the free-page list also names PAGE, or the root
#                           page of TABLE (default 保存パターン部材), a page in use: quick_check
#                           finds "2nd reference to page N"; a new save would take that page.
#   index-without N         the index 保存_番号 rebuilt without the entry of save N, and its SQL text
#                           in sqlite_master put back as the whole index's: quick_check finds nothing,
#                           integrity_check the row missing from the index.
#
# Prints quick_check after (and integrity_check of 保存 after index-without). Needs sqlite3.
#
#   bench/damage-save-file.sh FOLDER free-list [TABLE|PAGE]
#   bench/damage-save-file.sh FOLDER index-without N
set -euo pipefail
usage() { sed -n '15,16p' "$0" | sed 's/^# *//' >&2; exit 1; }
[ $# -ge 2 ] || usage
file=$1/Panelo2保存.mdb
[ -f "$file" ] || { echo "$file: no save file" >&2; exit 1; }

# The big-endian 4-byte number at byte $1 of the file, and one written there.
number() { od -An -tu1 -j "$1" -N4 "$file" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
put() {
    printf '%b' "$(printf '\\0%03o\\0%03o\\0%03o\\0%03o' $(($2 >> 24 & 255)) $(($2 >> 16 & 255)) $(($2 >> 8 & 255)) $(($2 & 255)))" |
        dd of="$file" bs=1 seek="$1" conv=notrunc status=none
}

case $2 in
free-list)
    [ $# -le 3 ] || usage
    target=${3:-保存パターン部材}
    if ! [[ $target =~ ^[0-9]+$ ]]; then
        target=$(sqlite3 -readonly "$file" "SELECT rootpage FROM sqlite_master WHERE name = '$target'")
        [ -n "$target" ] || { echo "no table $3" >&2; exit 1; }
    fi
    sqlite3 "$file" "CREATE TABLE 空き (x); INSERT INTO 空き VALUES (randomblob(40000)); DROP TABLE 空き;"
    pageSize=$(sqlite3 -readonly "$file" 'PRAGMA page_size')
    trunk=$(number 32)
    [ "$trunk" != 0 ] || { echo "no free pages" >&2; exit 1; }
    at=$(((trunk - 1) * pageSize))
    leaves=$(number $((at + 4)))
    put $((at + 8 + 4 * leaves)) "$target"
    put $((at + 4)) $((leaves + 1))
    put 36 $(($(number 36) + 1))
    echo "page $target named free by trunk page $trunk; $(number 36) of $(sqlite3 -readonly "$file" 'PRAGMA page_count') pages free"
    ;;
index-without)
    [ $# -eq 3 ] && [[ $3 =~ ^[0-9]+$ ]] || usage
    sql=$(sqlite3 -readonly "$file" "SELECT sql FROM sqlite_master WHERE name = '保存_番号'")
    sqlite3 "$file" "DROP INDEX 保存_番号; ${sql} WHERE 保存番号 <> $3; PRAGMA writable_schema = ON;
        UPDATE sqlite_master SET sql = '${sql//\'/\'\'}' WHERE name = '保存_番号'; PRAGMA writable_schema = OFF;"
    echo "integrity_check(保存): $(sqlite3 -readonly "$file" 'PRAGMA integrity_check(保存)' | tr '\n' ';')"
    ;;
*) usage ;;
esac
echo "quick_check: $(sqlite3 -readonly "$file" 'PRAGMA quick_check(3)' | tr '\n' ';')"
