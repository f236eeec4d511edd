#!/usr/bin/env bash
# A save and a recall through the program against the same SQL through the sqlite3 shell, on the
# same files, in the same rounds. The scenario is computed once into a program folder (its list
# built); a save made there by the program and a recall of it give the SQL each runs, as it ran
# (panelo2-waits --trace). Then each round, for a save and for a recall in turn: the folder copied
# afresh and the program's wait timed (panelo2-waits --save-in / --recall-in: from the press until
# the dialog closed), with OLD_BUILD's before it in odd rounds and after it in even ones; then the
# folder copied again and the traced SQL run by the sqlite3 shell on it, timed as a whole process
# (both files attached as the program attaches them, with the program's secure_delete). The
# folders go under TMPDIR (L1 needs about 4 GB) and are removed at the end.
#
#   bench/save-sql.sh BUILD [RUNS] [SCENARIO] [OLD_BUILD]
#   e.g. TMPDIR=/tmp/big bench/save-sql.sh build-rel 5 L1 /tmp/old/build-rel
#
# Columns: seconds of the old program, the new program and the shell, then old / shell and
# new / shell; the median lines hold the medians of the seconds and their ratios. The rows recalled
# must be the computed ones in every run (digest_recall), else exit 1.
set -euo pipefail
build=$(cd "$1" && pwd) runs=${2:-5} scenario=${3:-L1} old=${4:+$(cd "$4" && pwd)}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# shellcheck source=bench/medians.sh
source "$(dirname "$0")/medians.sh"
fresh() { rm -rf "$tmp/w" && cp -r "$1" "$tmp/w" && sync; }

"$build/bench/panelo2-waits" --prepare "$tmp/base" "$here/scenarios/$scenario.json" > /dev/null
cp -r "$tmp/base" "$tmp/saved"
"$build/bench/panelo2-waits" --save-in "$tmp/saved" --trace "$tmp/save.traced" > /dev/null
fresh "$tmp/saved"
"$build/bench/panelo2-waits" --recall-in "$tmp/w" --trace "$tmp/recall.traced" > "$tmp/first"
digest=$(awk '/^digest_recall/ {print $2}' "$tmp/first")
for kind in save recall; do
    {
        echo "ATTACH 'Panelo2保存.mdb' AS db1;"
        echo "PRAGMA main.secure_delete=FAST;"
        echo "PRAGMA db1.secure_delete=FAST;"
        cat "$tmp/$kind.traced"
    } > "$tmp/$kind.sql"
done

# program BUILD KIND: the seconds of its wait in a fresh copy; the recalled rows checked
program() {
    local base=$tmp/base
    [ "$2" = recall ] && base=$tmp/saved
    fresh "$base"
    "$1/bench/panelo2-waits" --"$2"-in "$tmp/w" > "$tmp/out"
    if [ "$2" = recall ] && ! grep -q "^digest_recall $digest" "$tmp/out"; then
        echo "the rows recalled by $1 differ" >&2
        exit 1
    fi
    awk -v k="$2" '$1 == k "_s" {print $2}' "$tmp/out"
}
shell() {
    local base=$tmp/base
    [ "$1" = recall ] && base=$tmp/saved
    fresh "$base"
    local start end
    start=$(date +%s.%N)
    (cd "$tmp/w" && sqlite3 Panelo2.mdb < "$tmp/$1.sql" > /dev/null)
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f\n", e - s}'
}

printf '%-6s %-6s %8s %8s %8s %9s %9s\n' wait round old new shell old/shell new/shell
for i in $(seq "$runs"); do
    for kind in save recall; do
        o=0
        if [ -n "$old" ] && [ $((i % 2)) -eq 1 ]; then
            o=$(program "$old" "$kind")
            n=$(program "$build" "$kind")
        else
            n=$(program "$build" "$kind")
            [ -n "$old" ] && o=$(program "$old" "$kind")
        fi
        s=$(shell "$kind")
        echo "$o $n $s" >> "$tmp/$kind.times"
        awk -v k="$kind" -v i="$i" -v o="$o" -v n="$n" -v s="$s" \
            'BEGIN { printf "%-6s %-6s %8.3f %8.3f %8.3f %9.2f %9.2f\n", k, i, o, n, s, o / s, n / s }'
    done
done
for kind in save recall; do
    median_row 6 "$kind" "$tmp/$kind.times"
done
