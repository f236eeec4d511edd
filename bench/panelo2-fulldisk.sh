#!/usr/bin/env bash
# A job too large for its disk, through the real program on a small real file system: the program
# folder on a loop-mounted ext4 file system of SIZE_MB, the job's input (SCENARIO) in its working
# database. Then, each step through the window with xdotool on DISPLAY (Xvfb + a window manager):
#
#   1. start, 計　算: the failure box "計算処理に失敗しました。" is expected, then 終　了;
#   2. start again: no box expected (a compaction without room is skipped with one log line);
#   3. B1's input, start, 計　算 (the list expected), 保　存 under a name, 読　込 of it; 終　了;
#   4. start again (after the later computation): no box expected; 終　了;
#   5. the folder's disk filled to 10 MB free and both database files moved to a roomy disk behind
#      links: start, 計　算 of B1, 保　存, 読　込 and 削　除 of it, no box expected; 終　了;
#   6. on a second file system of SIZE2_MB (default 640) B1 computed and saved twice, then that disk
#      filled to 2 MB free: 削　除 of the later save and 保　存 of B1 again into the pages it freed
#      (no box expected), 削　除 of the earlier save and 保　存 again (whose rows, numbered after
#      the later save's, take a few MB more than the earlier one freed: the box expected names the
#      full disk); then 計　算 of B1 again, whose rows go into the pages of those it clears (no box
#      expected); 終　了.
#
# After each step: the boxes seen, free space, the file sizes and the pattern indexes present;
# screenshots and ErrLog.txt go to OUT_DIR. Needs root (mount), sqlite3, xdotool, xwd, convert.
#
#   bench/panelo2-fulldisk.sh BUILD_DIR SCENARIO.json SIZE_MB OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 4 ] || { grep -m1 '^#   bench/panelo2-fulldisk.sh ' "$0" | sed 's/^# *//' >&2; exit 1; }
build=$(cd "$1" && pwd) scenario=$2 size=$3 out=$4
: "${DISPLAY:?a display with a window manager}"
mkdir -p "$out"
tmp=$(mktemp -d)
folder=$tmp/fs
cleanup() {
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
        timeout 10 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2>/dev/null || true
    fi
    umount "$tmp/fs" 2>/dev/null || true
    umount "$tmp/fs2" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# A program folder on a loop-mounted ext4 file system of $2 MB at $1.
programFolder() {
    truncate -s "${2}M" "$1.img"
    mkfs.ext4 -q -m 0 "$1.img"
    mkdir "$1"
    mount -o loop "$1.img" "$1"
    cp "$build"/bin/* "$1"/
}
programFolder "$folder" "$size"

# The input of a scenario (母材, 部材, 設定, システム設定) into the folder's working database.
input() {
    "$build/bench/panelo2-run" --store null "$1" "$tmp/input.mdb" >/dev/null
    sqlite3 "$folder/Panelo2.mdb" "ATTACH '$tmp/input.mdb' AS i;
        DELETE FROM 母材; INSERT INTO 母材 SELECT * FROM i.母材; DELETE FROM 部材; INSERT INTO 部材 SELECT * FROM i.部材;
        DELETE FROM 設定; INSERT INTO 設定 SELECT * FROM i.設定;
        DELETE FROM システム設定; INSERT INTO システム設定 SELECT * FROM i.システム設定;"
    rm -f "$tmp/input.mdb"
}
# Fills the disk of the program folder until about $1 MB are free.
fill() {
    local avail
    avail=$(df -B1 --output=avail "$folder" | tail -1 | tr -d ' ')
    fallocate -l $((avail - $1 * 1048576)) "$folder/filler.$RANDOM"
}
facts() {
    local indexes
    indexes=$(sqlite3 "$folder/Panelo2.mdb" "SELECT COALESCE(GROUP_CONCAT(name, ' '), '(none)') FROM sqlite_master
               WHERE type = 'index' AND tbl_name IN ('パターン', 'パターン母材', 'パターン部材')")
    echo "  free $(df -m --output=avail "$folder" | tail -1 | tr -d ' ') MB;" \
         "working $(($(stat -c %s "$folder/Panelo2.mdb") / 1048576)) MB, save $(($(stat -c %s "$folder/Panelo2保存.mdb") / 1048576)) MB;" \
         "patterns $(sqlite3 "$folder/Panelo2.mdb" 'SELECT COUNT(*) FROM パターン'); indexes: $indexes"
    echo "  saves: $(sqlite3 "$folder/Panelo2保存.mdb" "SELECT COALESCE(GROUP_CONCAT(保存名, ' '), '(none)') FROM 保存");" \
         "save file pages free $(sqlite3 "$folder/Panelo2保存.mdb" 'PRAGMA freelist_count');" \
         "copy rows of no save $(sqlite3 "$folder/Panelo2保存.mdb" 'SELECT COUNT(*) FROM 保存パターン部材 WHERE 保存番号 NOT IN (SELECT 保存番号 FROM 保存)')"
}
# The text of every box shown meanwhile goes to the output with its title (the error log tells
# the rest): see boxes().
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
                shot "box-$step-${t// /_}-$SECONDS"
                seen="$seen [$t]"
                sleep 0.6   # a box takes no key in its first half second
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
    (cd "$folder" && exec ./Panelo2 >/dev/null 2>&1) &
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
# 保　存 under a name: the boxes until the dialog closes (20 s at most), and how long it took.
saveAs() {
    click "$main" 229 583
    dialog=$(window '^計算結果保存' 5)
    [ -n "$dialog" ] || { echo "  no save dialog: nothing to save"; return; }
    xdotool windowactivate --sync "$dialog" type --delay 20 "$1"
    local started=$SECONDS
    click "$dialog" 218 75
    timeout 20 bash -c "while xdotool search --onlyvisible --name '^計算結果保存' >/dev/null 2>&1 &&
        ! xdotool search --onlyvisible --name '^保存失敗\$' >/dev/null 2>&1; do sleep 0.2; done" || true
    echo "  saving '$1' took about $((SECONDS - started)) s"
    boxes 2 first
    dialog=$(window '^計算結果保存' 1)
    if [ -n "$dialog" ]; then click "$dialog" 330 75; fi   # 閉じる
}
# 読　込's dialog: row $1 (from 1) deleted with はい, the boxes until the save and its rows are gone
# (60 s at most), then 閉じる.
deleteRow() {
    local number
    number=$(sqlite3 "$folder/Panelo2保存.mdb" "SELECT 保存番号 FROM 保存 ORDER BY 保存番号 LIMIT 1 OFFSET $(($1 - 1))")
    click "$main" 319 583
    dialog=$(window '^計算結果呼出' 10)
    click "$dialog" 100 $((22 + 15 * $1))
    click "$dialog" 278 291
    local question
    question=$(window '^削除確認$' 5)
    if [ -z "$question" ]; then
        echo "  no row $1 to delete"
        click "$dialog" 390 291   # 閉じる
        return
    fi
    sleep 0.6   # a box takes no key in its first half second
    xdotool windowactivate --sync "$question" key alt+y
    local started=$SECONDS
    # Done when the save's row and the rows of its last copy table (deleted last) are gone.
    timeout 60 bash -c "until [ \"\$(sqlite3 -cmd '.timeout 5000' '$folder/Panelo2保存.mdb' \"SELECT NOT EXISTS
        (SELECT 1 FROM 保存 WHERE 保存番号 = $number) AND NOT EXISTS (SELECT 1 FROM 保存部材 WHERE 保存番号 = $number)\" \
        2>/dev/null)\" = 1 ] || xdotool search --onlyvisible --name '^削除失敗\$' >/dev/null 2>&1; do sleep 0.2; done" || true
    echo "  deleting row $1 took about $((SECONDS - started)) s"
    boxes 3 first
    # 閉じる, again while the dialog stays: it takes no click until the deletion's last step ends.
    local end=$((SECONDS + 20))
    while dialog=$(window '^計算結果呼出' 1) && [ -n "$dialog" ] && [ $SECONDS -lt $end ]; do
        click "$dialog" 390 291
        sleep 0.5
    done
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
saveAs fulldisk
saves=$(sqlite3 "$folder/Panelo2保存.mdb" 'SELECT COUNT(*) FROM 保存')
if [ "$saves" != 0 ]; then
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
errlog() {
    cp "$folder/ErrLog.txt" "$out/ErrLog-$1.txt" 2>/dev/null && { echo "ErrLog.txt:"; iconv -f CP932 -t UTF-8 "$out/ErrLog-$1.txt" | sed 's/^/  /'; } ||
        echo "ErrLog.txt: none"
}
errlog 1-4
step=5; echo "5. the folder's disk filled to 10 MB free, both database files linked to a roomy disk"
rm -f "$folder/ErrLog.txt"
mkdir "$tmp/roomy"
for f in Panelo2.mdb Panelo2保存.mdb; do mv "$folder/$f" "$tmp/roomy/" && ln -s "$tmp/roomy/$f" "$folder/$f"; done
fill 10
facts
start
computeAndWait
boxes 2
saveAs linked
if [ "$(sqlite3 "$folder/Panelo2保存.mdb" 'SELECT COUNT(*) FROM 保存')" != 0 ]; then
    click "$main" 319 583
    dialog=$(window '^計算結果呼出' 10)
    click "$dialog" 166 291
    boxes 15 first
    echo "  list rows after the recall: $(sqlite3 "$folder/Panelo2.mdb" 'SELECT COUNT(*) FROM パターンリスト')"
fi
deleteRow 1
shot "after-$step"
quit
facts
errlog 5
step=6; echo "6. two B1 saves, the disk then filled to 2 MB free: deletions and saves"
folder=$tmp/fs2
programFolder "$folder" "${SIZE2_MB:-640}"
input "$here/scenarios/B1.json"
start
computeAndWait
boxes 2
saveAs a
saveAs b
fill 2
facts
deleteRow 2
facts
saveAs c
facts
deleteRow 1
facts
saveAs d
facts
computeAndWait
boxes 2
facts
shot "after-$step"
quit
errlog 6
