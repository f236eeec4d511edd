#!/usr/bin/env bash
# A job too large for its disk, through the real program on a small real file system: the program
# folder on a loop-mounted ext4 file system of SIZE_MB, the job's input (SCENARIO) in its working
# database. Then, each step through the window with xdotool on DISPLAY (Xvfb + a window manager):
#
#   1. start, 計　算: the failure box "計算処理に失敗しました。" is expected, then 終　了;
#   2. start again: no box expected (a compaction without room is skipped with one log line);
#   3. B1's input, start, 計　算 (the list expected), 保　存 under a name, 読　込 of it; 終　了;
#   4. start again (after the later computation): no box expected; 終　了.
#
# After each step: the boxes seen, free space, the file sizes and the pattern indexes present;
# screenshots and ErrLog.txt go to OUT_DIR. Needs root (mount), sqlite3, xdotool, xwd, convert.
#
#   bench/panelo2-fulldisk.sh BUILD_DIR SCENARIO.json SIZE_MB OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 4 ] || { sed -n '14p' "$0" | sed 's/^# *//' >&2; exit 1; }
build=$(cd "$1" && pwd) scenario=$2 size=$3 out=$4
: "${DISPLAY:?a display with a window manager}"
mkdir -p "$out"
tmp=$(mktemp -d)
folder=$tmp/fs
cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
    umount "$folder" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
truncate -s "${size}M" "$tmp/fs.img"
mkfs.ext4 -q -m 0 "$tmp/fs.img"
mkdir "$folder"
mount -o loop "$tmp/fs.img" "$folder"
cp "$build"/bin/* "$folder"/

# The input of a scenario (母材, 部材, 設定, システム設定) into the folder's working database.
input() {
    "$build/bench/panelo2-run" --store null "$1" "$tmp/input.mdb" >/dev/null
    sqlite3 "$folder/Panelo2.mdb" "ATTACH '$tmp/input.mdb' AS i;
        DELETE FROM 母材; INSERT INTO 母材 SELECT * FROM i.母材; DELETE FROM 部材; INSERT INTO 部材 SELECT * FROM i.部材;
        DELETE FROM 設定; INSERT INTO 設定 SELECT * FROM i.設定;
        DELETE FROM システム設定; INSERT INTO システム設定 SELECT * FROM i.システム設定;"
    rm -f "$tmp/input.mdb"
}
facts() {
    local indexes
    indexes=$(sqlite3 "$folder/Panelo2.mdb" "SELECT COALESCE(GROUP_CONCAT(name, ' '), '(none)') FROM sqlite_master
               WHERE type = 'index' AND tbl_name IN ('パターン', 'パターン母材', 'パターン部材')")
    echo "  free $(df -m --output=avail "$folder" | tail -1 | tr -d ' ') MB;" \
         "working $(($(stat -c %s "$folder/Panelo2.mdb") / 1048576)) MB, save $(($(stat -c %s "$folder/Panelo2保存.mdb") / 1048576)) MB;" \
         "patterns $(sqlite3 "$folder/Panelo2.mdb" 'SELECT COUNT(*) FROM パターン'); indexes: $indexes"
}
shot() { xwd -root -silent | convert xwd:- "$out/$1.png"; }
# The window of that title once it shows (the empty text after `wait` seconds).
window() { timeout "$2" bash -c "until w=\$(xdotool search --onlyvisible --name '$1' 2>/dev/null | head -1) && [ -n \"\$w\" ]; do sleep 0.2; done; echo \$w" || true; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# Every message box the program shows within `seconds`, by title: answered with Enter, named.
boxes() {
    local end=$((SECONDS + $1)) seen=""
    while [ $SECONDS -lt $end ]; do
        for t in 処理失敗 保存失敗 読込失敗 削除失敗 "Database Compact Error" Main ConnectLinkTable 計算中止; do
            w=$(xdotool search --onlyvisible --name "^$t\$" 2>/dev/null | head -1 || true)
            if [ -n "$w" ]; then
                shot "box-$step-${t// /_}"
                seen="$seen [$t]"
                xdotool windowactivate --sync "$w" key Return 2>/dev/null || true
                sleep 0.5
            fi
        done
        [ -n "${2:-}" ] && [ -n "$seen" ] && break
        sleep 0.3
    done
    echo "  boxes:${seen:- none}"
}
start() {
    (cd "$folder" && ./Panelo2 >/dev/null 2>&1) &
    pid=$!
    main=$(window '^一覧画面' 60)
    [ -n "$main" ] || { echo "  the main window did not show"; exit 1; }
}
quit() {
    click "$main" 943 583
    timeout 20 tail --pid="$pid" -f /dev/null || { echo "  the program did not end: killed"; kill "$pid"; }
    wait "$pid" 2>/dev/null || true
    pid=
}
computeAndWait() {
    local started=$SECONDS
    click "$main" 850 583
    sleep 1
    until ! xdotool search --onlyvisible --name '^処理情報$' >/dev/null 2>&1; do
        for t in 処理失敗; do
            w=$(xdotool search --onlyvisible --name "^$t\$" 2>/dev/null | head -1 || true)
            [ -n "$w" ] && break 2
        done
        sleep 0.5
    done
    echo "  computed in about $((SECONDS - started)) s"
}

input "$scenario"
step=1; echo "1. $(basename "$scenario") in a folder with $(df -m --output=avail "$folder" | tail -1 | tr -d ' ') MB free"
start
computeAndWait
boxes 5 first
shot "after-$step"
quit
facts
step=2; echo "2. the next start"
start
boxes 4
shot "after-$step"
quit
facts
step=3; echo "3. B1: compute, save, recall"
input "$here/scenarios/B1.json"
start
computeAndWait
boxes 2
click "$main" 229 583
dialog=$(window '^計算結果保存' 10)
xdotool windowactivate --sync "$dialog" type --delay 20 "fulldisk"
click "$dialog" 218 75
boxes 10 first
saves=$(sqlite3 "$folder/Panelo2保存.mdb" 'SELECT COUNT(*) FROM 保存')
echo "  saves: $saves"
if [ "$saves" = 0 ]; then
    click "$(window '^計算結果保存' 10)" 330 75   # 閉じる
else
    click "$main" 319 583
    dialog=$(window '^計算結果呼出' 10)
    click "$dialog" 166 291
    boxes 15 first
    echo "  list rows after the recall: $(sqlite3 "$folder/Panelo2.mdb" 'SELECT COUNT(*) FROM パターンリスト')"
fi
shot "after-$step"
quit
facts
step=4; echo "4. the start after the later computation"
start
boxes 4
shot "after-$step"
quit
facts
cp "$folder/ErrLog.txt" "$out/" 2>/dev/null && { echo "ErrLog.txt:"; iconv -f CP932 -t UTF-8 "$out/ErrLog.txt" | sed 's/^/  /'; } ||
    echo "ErrLog.txt: none"
