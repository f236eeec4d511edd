#!/usr/bin/env bash
# Start-up of the real program as a user sees it: from exec until the main window "一覧画面 -
# Panelo2" is mapped, and the quit right after it, for prepared program folders in turn; or the
# user's first work after the start.
#
#   bench/panelo2-start.sh BUILD_DIR [--runs K] [--starts M] [--display :N] [--cold] [--no-verdict|--moved] [--busy] FOLDER[@BUILD]...
#   bench/panelo2-start.sh BUILD_DIR --then WORK [--after-checks] [--limit S] [--runs K] [--display :N] [--cold] [--no-verdict|--moved] [--busy] FOLDER[@BUILD]...
#   bench/panelo2-start.sh --prepare BUILD_DIR OUTDIR SCENARIO|none NSAVES [--deleted] [--page-size N]
#
# Each run takes the folders in turn (so the machine's drift spreads over all of them): the folder
# is copied to a scratch place with BUILD_DIR/bin/Panelo2 beside it (not timed; FOLDER@BUILD takes
# BUILD/bin/Panelo2 instead, so two builds compare in one run) and started there once, untimed, as
# a folder the program ran in before (BUILD/bench/panelo2-waits --after-start COPY --then none
# --after-checks: both files checked, the save file's links re-pointed to the copy's place as its
# verdict came, and the verdicts kept at the clean quit; with --no-verdict the kept verdicts are
# then removed, as after a kill or at the first start). With --moved there is no such start: the
# copy's links point at FOLDER and no kept verdict holds for it (they are kept per path), as for a
# folder moved or copied to another place. Then the copy is flushed to the disk (with --cold its
# files are then dropped from the page cache, as after a reboot), and with --busy one busy loop
# per core (`while :; do :; done`) runs from there until the timed part has ended (with --then
# WORK --after-checks, from the end of the checks: the work beside the load). The program is
# started there M times in a row (default 1; with 2, the second start finds the files as the
# first left them), each start timed until the window is mapped (with --moved, the first start
# then waits until the links point at the copy: relink_s, from exec, polled every 0.1 s with the
# sqlite3 shell), then closed with Alt+F4 (openbox closes it as the title bar's cross would) and
# waited for (quit_s: from the Alt+F4 until the process has ended). After each start: both files' sizes, PRAGMA freelist_count and
# PRAGMA page_size (sqlite3 shell), how many of the eight links point at the copy, the exit status
# and the load average (1 minute) as the timed part began. The last lines are the medians per
# folder and start. Without --display an Xvfb with openbox is started for the runs and stopped at
# the end. Exit 1 when a start showed no window, ended with another status than 0 or logged an
# error, or the links of a moved folder were not re-pointed.
#
# --then WORK starts the program in the copy with BUILD/bench/panelo2-waits --after-start instead
# (Main in its process, the same start), which does WORK (compute-save, type-row or recall) as
# soon as the main window shows, or with --after-checks once the start's checks for damage have
# ended, and prints its figures (start_s, checks_s, compute_s, save_s, row_s, quit_s ...); the
# last lines are the medians of each figure per folder; with --limit, a run still going after S
# seconds is killed and its line says over_s S. --then quick-check times the sqlite3
# shell's PRAGMA quick_check of the copy's save file instead (quick_check_s; its answer must be
# ok), the file in the same state as the program would find it.
#
# --prepare makes OUTDIR (missing or empty) a program folder: SCENARIO (a file, or a name of
# bench/scenarios such as B1; none: a fresh folder) computed into its working database, the list
# built and NSAVES saves made through the save dialog (panelo2-waits --prepare); with --deleted
# the saves are deleted again through the recall dialog.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    sed -n '6,8p' "$0" | sed 's/^# *//' >&2
    exit 1
}

if [ "${1:-}" = --prepare ]; then
    [ $# -ge 5 ] || usage
    build=$2 outdir=$3 scenario=$4 saves=$5
    shift 5
    args=(--prepare "$outdir" --saves "$saves")
    while [ $# -gt 0 ]; do
        case $1 in
            --deleted) args+=(--delete-saves); shift ;;
            --page-size) [ $# -ge 2 ] || usage; args+=(--page-size "$2"); shift 2 ;;
            *) usage ;;
        esac
    done
    if [ "$scenario" != none ]; then
        [ -f "$scenario" ] || scenario=$here/scenarios/$scenario.json
        args+=("$scenario")
    fi
    QT_QPA_PLATFORM=offscreen exec "$build/bench/panelo2-waits" "${args[@]}"
fi

[ $# -ge 2 ] || usage
build=$(cd "$1" && pwd)
shift
runs=1 starts=1 display= cold=0 then= afterChecks= forget=0 moved=0 busy=0 limit=0 running=
while [ $# -gt 0 ]; do
    case $1 in
        --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
        --starts) [ $# -ge 2 ] || usage; starts=$2; shift 2 ;;
        --display) [ $# -ge 2 ] || usage; display=$2; shift 2 ;;
        --cold) cold=1; shift ;;
        --no-verdict) forget=1; shift ;;
        --moved) moved=1; shift ;;
        --busy) busy=1; shift ;;
        --then) [ $# -ge 2 ] || usage; then=$2; shift 2 ;;
        --after-checks) afterChecks=--after-checks; shift ;;
        --limit) [ $# -ge 2 ] || usage; limit=$2; shift 2 ;;
        --*) usage ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] && [ $((forget + moved)) -le 1 ] || usage
folders=("$@")
programs=() waits=()
for f in "${folders[@]}"; do
    dir=${f%@*} exe=$build/bin/Panelo2
    [ "$dir" != "$f" ] && exe=${f##*@}/bin/Panelo2
    [ -f "$dir/Panelo2.mdb" ] && [ -f "$dir/Panelo2保存.mdb" ] || { echo "$dir: not a program folder" >&2; exit 1; }
    w=$(dirname "$(dirname "$exe")")/bench/panelo2-waits
    [ -n "$then" ] && exe=$w
    [ -x "$exe" ] && [ -x "$w" ] || { echo "$exe or $w: no program" >&2; exit 1; }
    programs+=("$exe") waits+=("$w")
done

tmp=$(mktemp -d)
xpids=() loops=()
# --busy: one busy loop per core, started for the timed part and ended after it.
startLoops() {
    for _ in $(seq "$(nproc)"); do
        (while :; do :; done) &
        loops+=($!)
    done
}
stopLoops() {
    for p in "${loops[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
    loops=()
}
cleanup() {
    [ -n "$running" ] && kill -9 "$running" 2>/dev/null
    stopLoops
    for p in "${xpids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

if [ -z "$display" ]; then
    # Xvfb picks a free display number and writes it to the descriptor.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xpids+=($!)
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
    [ -s "$tmp/display" ] || { echo "Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
    display=:$(cat "$tmp/display")
    DISPLAY=$display openbox >"$tmp/openbox.log" 2>&1 &
    xpids+=($!)
    for _ in $(seq 100); do
        DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
fi
export DISPLAY=$display
title='^一覧画面 - Panelo2$'

# The window id of the main window once it is mapped, polled every 10 ms; empty when the program
# ended first or after 300 s.
waitForWindow() {
    local pid=$1 wid end=$((SECONDS + 300))
    while [ "$SECONDS" -lt "$end" ]; do
        wid=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && { echo "$wid"; return; }
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.01
    done
}

# Waits up to 60 s for the process to end, kills it after that; status is its exit status, or
# "killed".
waitForEnd() {
    local pid=$1 end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        status=killed
    else
        status=0
        wait "$pid" || status=$?
    fi
}

megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
pragma() { sqlite3 "$1" "PRAGMA $2"; }
# shellcheck source=bench/medians.sh
source "$(dirname "$0")/medians.sh"

# How many of the save file's eight links point at the working file of the folder (0 when the
# file cannot be read now).
linksHere() {
    sqlite3 -readonly -cmd '.timeout 2000' "$1/Panelo2保存.mdb" \
        "SELECT COUNT(*) FROM LinkedTables WHERE Connect = ';DATABASE=$1/Panelo2.mdb'" 2>/dev/null || echo 0
}

# The copy's database files out of the page cache (--cold); written back first.
dropFromCache() {
    sync
    for f in "$1/Panelo2.mdb" "$1/Panelo2保存.mdb"; do dd if="$f" iflag=nocache count=0 status=none; done
}

echo "display $display, $runs runs of ${#folders[@]} folders, $starts starts each${then:+, then $then $afterChecks}$(
    [ "$forget" = 1 ] && echo ", no kept verdict")$( [ "$moved" = 1 ] && echo ", moved")$(
    [ "$busy" = 1 ] && echo ", one busy loop on each of $(nproc) cores")"
[ -z "$then" ] && printf '%-4s %-6s %-40s %8s %9s %7s %10s %10s %13s %11s %5s %4s %s\n' run start folder start_s \
    relink_s quit_s working_MB save_MB freelist_w/s page_w/s links exit load
failed=0
for run in $(seq "$runs"); do
    for i in "${!folders[@]}"; do
        copy=$tmp/folder
        rm -rf "$copy"
        cp -r --reflink=auto "${folders[$i]%@*}" "$copy"
        [ -z "$then" ] && cp "${programs[$i]}" "$copy/"
        rm -f "$copy/Panelo2.lock" "$copy/ErrLog.txt"
        # The copy started once in its place, as a folder the program ran in before: its links
        # point at it and its verdicts are kept. A moved folder has neither.
        if [ "$moved" = 0 ] && { ! "${waits[$i]}" --after-start "$copy" --then none --after-checks \
            >"$tmp/settle.log" 2>&1 || [ -f "$copy/ErrLog.txt" ] || [ "$(linksHere "$copy")" != 8 ]; }; then
            echo "${folders[$i]}: the untimed first start failed: $(tr '\n' ' ' <"$tmp/settle.log")" >&2
            failed=1
            rm -rf "$copy"
            continue
        fi
        [ "$forget" = 1 ] && rm -f "$copy/Panelo2.dbcheck"
        sync   # the copy on the disk first: its writeback would otherwise hold up the program's commits
        [ "$cold" = 1 ] && dropFromCache "$copy"
        load=$(cut -d' ' -f1 /proc/loadavg)
        if [ "$then" = quick-check ]; then
            [ "$busy" = 1 ] && startLoops
            t0=$EPOCHREALTIME
            answer=$(sqlite3 -readonly "$copy/Panelo2保存.mdb" "PRAGMA quick_check" 2>&1 || true)
            t1=$EPOCHREALTIME
            stopLoops
            line="quick_check_s $(seconds "$t0" "$t1") answer $(echo "$answer" | head -n 1)"
            echo "$run ${folders[$i]} $line load $load"
            [ "$answer" = ok ] || failed=1
            echo "$i quick_check_s $(seconds "$t0" "$t1")" >>"$tmp/figures"
            rm -rf "$copy"
            continue
        fi
        if [ -n "$then" ]; then
            "${programs[$i]}" --after-start "$copy" --then "$then" $afterChecks >"$tmp/work.log" 2>&1 &
            running=$! end=$((SECONDS + limit))
            if [ "$busy" = 1 ]; then
                # With --after-checks the loops begin with the work, once the checks have ended.
                while [ -n "$afterChecks" ] && kill -0 "$running" 2>/dev/null && ! grep -q '^checks ended' "$tmp/work.log"; do
                    sleep 0.05
                done
                startLoops
            fi
            while [ "$limit" -gt 0 ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$running" 2>/dev/null; do sleep 0.1; done
            over=0
            [ "$limit" -gt 0 ] && kill -9 "$running" 2>/dev/null && over=1
            status=0
            { wait "$running" || status=$?; } 2>/dev/null   # no word from the shell on a kill
            running=
            stopLoops
            if [ "$over" = 1 ]; then
                echo "$run ${folders[$i]} over_s $limit load $load"
                echo "$i over_s $limit" >>"$tmp/figures"
            elif [ "$status" = 0 ]; then
                line=$(grep '^start_s ' "$tmp/work.log" | tail -n 1)
                echo "$run ${folders[$i]} $line load $load"
                echo "$line" | awk -v i="$i" '{ for (k = 1; k < NF; k += 2) if ($k ~ /_s$/) print i, $k, $(k + 1) }' >>"$tmp/figures"
            else
                echo "${folders[$i]}: failed: $(tr '\n' ' ' <"$tmp/work.log")" >&2
                failed=1
            fi
            rm -rf "$copy"
            continue
        fi
        for start in $(seq "$starts"); do
            [ "$busy" = 1 ] && [ "$start" = 1 ] && startLoops
            t0=$EPOCHREALTIME
            "$copy/Panelo2" >"$tmp/program.log" 2>&1 &
            pid=$! running=$!
            wid=$(waitForWindow "$pid")
            t1=$EPOCHREALTIME
            s=$(seconds "$t0" "$t1") r=-
            if [ -n "$wid" ] && [ "$moved" = 1 ] && [ "$start" = 1 ]; then
                # The links follow the save file's verdict, while the user works.
                end=$((SECONDS + 300))
                while [ "$(linksHere "$copy")" != 8 ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
                    sleep 0.1
                done
                t1=$EPOCHREALTIME
                r=$(seconds "$t0" "$t1")
            fi
            if [ -n "$wid" ]; then
                xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null || true
            else
                echo "${folders[$i]}: no main window (program output: $(tr '\n' ' ' <"$tmp/program.log"))" >&2
                failed=1
            fi
            waitForEnd "$pid"
            t2=$EPOCHREALTIME running=
            [ "$status" = 0 ] || failed=1
            [ -f "$copy/ErrLog.txt" ] && { echo "${folders[$i]}: ErrLog.txt: $(cat "$copy/ErrLog.txt")" >&2; failed=1; }
            q=$(seconds "$t1" "$t2") links=$(linksHere "$copy")
            [ "$r" != - ] && [ "$links" != 8 ] && { echo "${folders[$i]}: the links were not re-pointed" >&2; failed=1; }
            [ -n "$wid" ] && echo "$i $start $s $q $r" >>"$tmp/times"
            w=$copy/Panelo2.mdb v=$copy/Panelo2保存.mdb
            printf '%-4s %-6s %-40s %8s %9s %7s %10s %10s %13s %11s %5s %4s %s\n' "$run" "$start" "${folders[$i]}" "$s" \
                "$r" "$q" "$(megabytes "$w")" "$(megabytes "$v")" \
                "$(pragma "$w" freelist_count)/$(pragma "$v" freelist_count)" \
                "$(pragma "$w" page_size)/$(pragma "$v" page_size)" "$links/8" "$status" "$load"
        done
        stopLoops
        rm -rf "$copy"
    done
done

if [ -n "$then" ]; then
    echo "medians per folder (seconds)"
    for i in "${!folders[@]}"; do
        line=
        for name in $(awk -v i="$i" '$1 == i { print $2 }' "$tmp/figures" 2>/dev/null | awk '!seen[$0]++'); do
            line+=" $name $(awk -v i="$i" -v n="$name" '$1 == i && $2 == n { print $3 }' "$tmp/figures" | median)"
        done
        printf 'median %-40s%s\n' "${folders[$i]}" "${line:- none}"
    done
    exit "$failed"
fi
echo "medians of the starts (seconds: exec to the main window mapped; Alt+F4 to the program's end;" \
    "with --moved, exec until the links pointed at the copy)"
for i in "${!folders[@]}"; do
    for start in $(seq "$starts"); do
        m=$(awk -v i="$i" -v s="$start" '$1 == i && $2 == s {print $3}' "$tmp/times" 2>/dev/null | median)
        q=$(awk -v i="$i" -v s="$start" '$1 == i && $2 == s {print $4}' "$tmp/times" 2>/dev/null | median)
        r=$(awk -v i="$i" -v s="$start" '$1 == i && $2 == s && $5 != "-" {print $5}' "$tmp/times" 2>/dev/null)
        printf 'median start %-3s %-40s %s quit %s%s\n' "$start" "${folders[$i]}" \
            "$( [ -n "$m" ] && printf '%.3f' "$m" || echo none)" "$( [ -n "$q" ] && printf '%.3f' "$q" || echo none)" \
            "$( [ -n "$r" ] && printf ' relinked %.3f' "$(echo "$r" | median)")"
    done
done
exit "$failed"
