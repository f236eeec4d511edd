#!/usr/bin/env bash
# A day of use of one program folder through the real program, and what its checks for damage read:
# a copy of FOLDER (BUILD_DIR/bin/Panelo2 beside it) started once untimed in its place as
# panelo2-start.sh does (the links re-pointed, the files checked, the verdicts kept at its quit),
# then N starts in a row, each through the window with xdotool: the main window waited for, 計　算
# (until the progress window has closed), 保　存 under a new name (until the dialog has closed:
# a save waits there for the save file's check), LINGER seconds (default 0), then 終　了, or kill -9
# at the starts named by --kill. While a start runs, every thread of the process is read every
# 0.1 s in /proc: a check for damage is a thread at nice 19 (its file's reading yields to the
# program), and what each read (rchar, the bytes its reads returned, cached or not) tells whether
# the start read the save file again. One line per start:
#
#   start  the start's number            start_s    exec until the main window is mapped
#   compute_s, save_s   the clicks until the progress window, the save dialog closed
#   end    quit (終　了, its seconds until the process ended) or killed
#   save_MB            the save file before the start
#   checks_MB          what each check thread read, largest first
#   whole              yes when a check thread read at least 90% of the save file (it read it whole)
#   read_MB            what the whole process read
#
# The last line counts the starts that read the save file whole. Needs DISPLAY (Xvfb with a window
# manager, as for panelo2-fulldisk.sh), sqlite3 and xdotool; the copy is removed at the end.
#
#   bench/panelo2-day.sh BUILD_DIR FOLDER [--starts N] [--kill I[,J...]] [--linger S] [--keep DIR]
set -euo pipefail
usage() { sed -n '23p' "$0" | sed 's/^# *//' >&2; exit 1; }
[ $# -ge 2 ] || usage
build=$(cd "$1" && pwd) source=$2
shift 2
starts=20 kills='' linger=0 keep=''
while [ $# -gt 0 ]; do
    case $1 in
        --starts) [ $# -ge 2 ] || usage; starts=$2; shift 2 ;;
        --kill) [ $# -ge 2 ] || usage; kills=,$2,; shift 2 ;;
        --linger) [ $# -ge 2 ] || usage; linger=$2; shift 2 ;;
        --keep) [ $# -ge 2 ] || usage; keep=$2; shift 2 ;;
        *) usage ;;
    esac
done
: "${DISPLAY:?a display with a window manager}"
tmp=$(mktemp -d)
folder=${keep:-$tmp/folder}
[ ! -e "$folder" ] || { echo "$folder exists" >&2; exit 1; }
pid='' poller=''
cleanup() {
    [ -n "$poller" ] && kill "$poller" 2>/dev/null || true
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

cp -r "$source" "$folder"
cp "$build/bin/Panelo2" "$folder/"
rm -f "$folder/Panelo2.lock" "$folder/ErrLog.txt"
"$build/bench/panelo2-waits" --after-start "$folder" --then none --after-checks >"$tmp/settle.log" 2>&1 ||
    { echo "the untimed first start failed: $(cat "$tmp/settle.log")" >&2; exit 1; }
sync

window() { # the id of the visible window of that title, polled until `seconds` have passed
    local end=$((SECONDS + $2)) w
    while [ $SECONDS -lt "$end" ]; do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$w" ] && { echo "$w"; return; }
        sleep 0.05
    done
}
gone() { # waits until no window of that title shows (at most `seconds`); false after that
    local end=$((SECONDS + $2))
    while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        [ $SECONDS -lt "$end" ] || return 1
        sleep 0.05
    done
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# Every 0.1 s, each thread's nice and rchar, and the process's rchar, as "tid nice rchar" lines.
poll() {
    while kill -0 "$1" 2>/dev/null; do
        for t in /proc/"$1"/task/*; do
            echo "${t##*/} $(awk '{ sub(/^.*\) /, ""); print $17 }' "$t/stat" 2>/dev/null) $(awk '$1 == "rchar:" { print $2 }' "$t/io" 2>/dev/null)"
        done
        echo "process 0 $(awk '$1 == "rchar:" { print $2 }' /proc/"$1"/io 2>/dev/null)"
        sleep 0.1
    done >>"$tmp/poll"
}

printf '%-5s %7s %9s %6s %-12s %7s %-24s %5s %7s\n' start start_s compute_s save_s end save_MB checks_MB whole read_MB
whole=0
for n in $(seq "$starts"); do
    saveBytes=$(stat -c %s "$folder/Panelo2保存.mdb")
    : >"$tmp/poll"
    t0=$EPOCHREALTIME
    (cd "$folder" && exec ./Panelo2 >/dev/null 2>&1) &
    pid=$!
    poll "$pid" &
    poller=$!
    main=$(window '^一覧画面 - Panelo2$' 300)
    [ -n "$main" ] || { echo "start $n: no main window" >&2; exit 1; }
    t1=$EPOCHREALTIME
    click "$main" 850 583   # 計　算
    [ -n "$(window '^処理情報$' 30)" ] || { echo "start $n: no progress window" >&2; exit 1; }
    gone '^処理情報$' 300 || { echo "start $n: the computation did not end" >&2; exit 1; }
    t2=$EPOCHREALTIME
    click "$main" 229 583   # 保　存
    dialog=$(window '^計算結果保存' 10)
    [ -n "$dialog" ] || { echo "start $n: no save dialog" >&2; exit 1; }
    xdotool windowactivate --sync "$dialog" type --delay 20 "day $n"
    t3=$EPOCHREALTIME
    click "$dialog" 218 75   # the dialog's 保　存
    gone '^計算結果保存' 300 || { echo "start $n: the save dialog stayed (a box?)" >&2; exit 1; }
    t4=$EPOCHREALTIME
    sleep "$linger"
    if [[ $kills == *,$n,* ]]; then
        kill -9 "$pid"
        end=killed
    else
        t5=$EPOCHREALTIME
        click "$main" 943 583   # 終　了
        timeout 60 tail --pid="$pid" -f /dev/null || { echo "start $n: the program did not end" >&2; exit 1; }
        end="quit $(seconds "$t5" "$EPOCHREALTIME")"
    fi
    wait "$pid" 2>/dev/null || true
    pid=
    wait "$poller" 2>/dev/null || true
    poller=
    [ ! -f "$folder/ErrLog.txt" ] || { echo "start $n: ErrLog.txt: $(iconv -f CP932 -t UTF-8 "$folder/ErrLog.txt")" >&2; exit 1; }
    [ "$(sqlite3 "$folder/Panelo2保存.mdb" "SELECT COUNT(*) FROM 保存 WHERE 保存名 = 'day $n'")" = 1 ] ||
        { echo "start $n: the save 'day $n' is not there" >&2; exit 1; }
    checks=$(awk '$2 == 19 && $3 > m[$1] { m[$1] = $3 } END { for (t in m) print m[t] }' "$tmp/poll" | sort -rn |
        awk '{ printf "%s%.0f", (NR > 1 ? "+" : ""), $1 / 1e6 }')
    largest=$(awk '$2 == 19 && $3 > m { m = $3 } END { print m + 0 }' "$tmp/poll")
    read=$(awk '$1 == "process" && $3 > m { m = $3 } END { printf "%.0f", m / 1e6 }' "$tmp/poll")
    w=no
    awk -v a="$largest" -v b="$saveBytes" 'BEGIN { exit !(a >= 0.9 * b) }' && { w=yes; whole=$((whole + 1)); }
    printf '%-5s %7s %9s %6s %-12s %7.0f %-24s %5s %7s\n' "$n" "$(seconds "$t0" "$t1")" "$(seconds "$t1" "$t2")" \
        "$(seconds "$t3" "$t4")" "$end" "$(awk -v b="$saveBytes" 'BEGIN { print b / 1e6 }')" "${checks:-0}" "$w" "$read"
done
echo "starts that read the save file whole: $whole of $starts"
