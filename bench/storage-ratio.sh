#!/usr/bin/env bash
# The store against its floor in the same rounds: each scenario into SQLite by panelo2-run, then
# storage-floor on the rows it stored; with OLD_BUILD its panelo2-run too, before them, so that old
# and new alternate. RUNS rounds, each taking the scenarios in turn; prints every round and the
# medians per scenario. Each output is removed once measured (S9 writes 6.5 GB).
#
#   bench/storage-ratio.sh BUILD [RUNS] [SCENARIOS] [OLD_BUILD]
#   e.g. bench/storage-ratio.sh build-rel 5 B1
#        bench/storage-ratio.sh build-rel 3 "B1 B2 L1" /tmp/old/build
#
# Columns: seconds of the old run, the new run and the floor (of the new run's rows), then old /
# floor and new / floor; the median lines hold the medians of the seconds and their ratios.
set -euo pipefail
build=$1 runs=${2:-5} scenarios=${3:-B1} old=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shellcheck source=bench/medians.sh
source "$(dirname "$0")/medians.sh"
seconds() { awk '/^seconds/ {print $2}'; }
# run BUILD SCENARIO: the seconds of one panelo2-run into $tmp/out.mdb
run() { "$1/bench/panelo2-run" --store sqlite "$here/scenarios/$2.json" "$tmp/out.mdb" | seconds; }

printf '%-4s %-6s %8s %8s %8s %9s %9s\n' scen round old new floor old/floor new/floor
for i in $(seq "$runs"); do
    for s in $scenarios; do
        o=0
        if [ -n "$old" ]; then
            o=$(run "$old" "$s")
            rm -f "$tmp/out.mdb"
        fi
        n=$(run "$build" "$s")
        f=$("$build/bench/storage-floor" "$tmp/out.mdb" | seconds)
        rm -f "$tmp/out.mdb"
        echo "$o $n $f" >> "$tmp/$s"
        awk -v s="$s" -v i="$i" -v o="$o" -v n="$n" -v f="$f" \
            'BEGIN { printf "%-4s %-6s %8.3f %8.3f %8.3f %9.2f %9.2f\n", s, i, o, n, f, o / f, n / f }'
    done
done
for s in $scenarios; do
    median_row 4 "$s" "$tmp/$s"
done
