#!/usr/bin/env bash
# The first save after a crash against the sqlite3 shell's check of the same save file: in each
# run, for each folder in turn, three measures on a fresh copy with no kept verdict and both files
# dropped from the page cache (panelo2-start.sh --cold --no-verdict, which starts each copy once
# untimed before): the shell's PRAGMA quick_check of the save file (--then quick-check), then
# 計　算 and 保　存 as soon as the main window shows (--then compute-save), then the same once the
# start's checks for damage have ended (--after-checks). With --busy one busy loop per core runs
# during each timed part.
#
#   bench/panelo2-crash-save.sh BUILD_DIR [--runs K] [--display :N] [--busy] [--limit S] FOLDER[@BUILD]...
#
# One line per measure (the run, the measure, panelo2-start.sh's line with its load average), then
# per folder the medians: quick_check_s, save_s as the window shows (the save waits there for the
# rest of the save file's check) and after the checks, and wait/check = (save as shown - save
# after the checks) / quick_check, which a save that waits no longer than the shell's check of the
# same file takes keeps at 1 or below. --limit S ends a run of the program still going after S
# seconds (its figure: over S).
set -euo pipefail
usage() { sed -n '10p' "$0" | sed 's/^# *//' >&2; exit 1; }
[ $# -ge 2 ] || usage
build=$1
shift
runs=3 display=() busy=() limit=()
while [ $# -gt 0 ]; do
    case $1 in
        --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
        --display) [ $# -ge 2 ] || usage; display=(--display "$2"); shift 2 ;;
        --busy) busy=(--busy); shift ;;
        --limit) [ $# -ge 2 ] || usage; limit=(--limit "$2"); shift 2 ;;
        --*) usage ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || usage
folders=("$@")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=bench/medians.sh
source "$here/medians.sh"

declare -A work=([check]="--then quick-check" [shown]="--then compute-save" [after]="--then compute-save --after-checks")
[ ${#limit[@]} -gt 0 ] && work[shown]+=" ${limit[*]}" && work[after]+=" ${limit[*]}"
failed=0
for run in $(seq "$runs"); do
    for measure in check shown after; do
        # shellcheck disable=SC2086 # the measure's options are words
        "$here/panelo2-start.sh" "$build" --runs 1 --cold --no-verdict "${busy[@]}" "${display[@]}" \
            ${work[$measure]} "${folders[@]}" >"$tmp/out" || failed=1
        # panelo2-start.sh's lines: "1 FOLDER name value ... load L"
        awk -v r="$run" -v m="$measure" '$1 == 1 && NF > 3 { $1 = ""; print r, m $0 }' "$tmp/out" | tee -a "$tmp/all"
    done
done

# figure MEASURE FOLDER NAME: the NAMEs in the lines of MEASURE and FOLDER
figure() {
    awk -v m="$1" -v f="$2" -v n="$3" '$2 == m && $3 == f { for (k = 4; k < NF; k++) if ($k == n) print $(k + 1) }' "$tmp/all"
}
# bounded MEASURE FOLDER NAME: their median; "over M" when a run was ended at the limit (M the
# median of the others and the limit)
bounded() {
    local over
    over=$(figure "$1" "$2" over_s)
    [ -z "$over" ] && { figure "$@" | median; return; }
    echo "over $( (figure "$@"; echo "$over") | median)"
}
echo "medians (seconds): folder quick_check_s save_s_shown save_s_after wait/check compute_s_shown checks_s_after"
for f in "${folders[@]}"; do
    c=$(bounded check "$f" quick_check_s) s=$(bounded shown "$f" save_s) a=$(bounded after "$f" save_s)
    # "over" figures are lower bounds, and so is a ratio of them; "-" where no run ended
    awk -v f="$f" -v c="$c" -v s="$s" -v a="$a" -v cs="$(figure shown "$f" compute_s | median)" \
        -v ca="$(figure after "$f" checks_s | median)" -v ncs="$(figure shown "$f" compute_s | wc -l)" \
        'function n(v) { sub(/^over /, "", v); return v + 0 }
         function o(v) { return v ~ /^over/ ? ">" : "" }
         function t(v, runs) { return runs > 0 ? sprintf("%.3f", v) : "-" }
         BEGIN { printf "median %-40s %8.3f %9s %8.3f %6s %8s %8s\n", f, n(c), o(s) sprintf("%.3f", n(s)), n(a),
                        o(s) sprintf("%.2f", (n(s) - n(a)) / n(c)), t(cs, ncs), t(ca, 1) }'
done
exit "$failed"
