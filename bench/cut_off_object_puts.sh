#!/usr/bin/env bash
# Object puts cut off, through the real binary: `local catalog layer object put` of one large file, ended by CTRL-C
# (SIGINT) three times and by kill -9 three times, each once the put has stored parts of its upload; then a start of
# another command. After each step: the catalog file's size with its log, and the count and bytes of the parts in
# DURABLE_VOLUME_PART that no object names. Reported, never asserted.
# Usage: bench/cut_off_object_puts.sh [path/to/qev]   (default: build/src/qev)
# Settings: CUT_OFF_MIB (size of the file put, default 200).
set -euo pipefail
qev=${1:-build/src/qev}
if [[ ! -x "$qev" ]]; then
    echo "cut_off_object_puts: no executable at $qev" >&2
    exit 1
fi
if ! command -v sqlite3 >/dev/null; then
    echo "cut_off_object_puts: the sqlite3 shell is needed to read the figures" >&2
    exit 1
fi
qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")
work=$(mktemp -d "${TMPDIR:-/tmp}/qev-cut-off.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export OSTREL_LOCAL_FOLDER="$work/local"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN
mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER"
cd "$work"
catalog=zri:local:data:::cat7
file="$OSTREL_LOCAL_FOLDER/cat7.db"
"$qev" local catalog create cat7 "Cut off" --summary s --description d >/dev/null
"$qev" local catalog layer add "$catalog" obj Objects --objectstore --summary s --description d >/dev/null
head -c "$((${CUT_OFF_MIB:-200} << 20))" /dev/urandom >big.bin

# The parts that no object names: "<count> <bytes>"; with a list of quoted blob ids, only those of other blobs.
loose() {
    sqlite3 -readonly "$file" "SELECT COUNT(*) || ' ' || COALESCE(SUM(length(PART_DATA)), 0) FROM \
DURABLE_VOLUME_PART p WHERE NOT EXISTS (SELECT 1 FROM METADATA_OBJECT o WHERE o.LAYER = p.LAYER AND \
o.BLOB_ID = p.ID) AND p.ID NOT IN (${1:-''})"
}
looseIds() {
    sqlite3 -readonly "$file" "SELECT COALESCE(group_concat(quote(ID)), quote('')) FROM (SELECT DISTINCT ID FROM \
DURABLE_VOLUME_PART p WHERE NOT EXISTS (SELECT 1 FROM METADATA_OBJECT o WHERE o.LAYER = p.LAYER AND \
o.BLOB_ID = p.ID))"
}
report() {
    local size log=0
    size=$(stat -c %s "$file")
    [[ -f "$file-wal" ]] && log=$(stat -c %s "$file-wal")
    read -r count bytes <<<"$(loose)"
    printf '%-34s file %6.1f MiB (with its log %6.1f MiB), loose parts %3d of %7.1f MiB\n' "$1" \
        "$(echo "$size / 1048576" | bc -l)" "$(echo "($size + $log) / 1048576" | bc -l)" "$count" \
        "$(echo "$bytes / 1048576" | bc -l)"
}

report "created"
n=0
for signal in INT INT INT KILL KILL KILL; do
    n=$((n + 1))
    before=$(looseIds)
    # Job control on: a job started in the background keeps CTRL-C's signal as a terminal's foreground job does.
    set -m
    "$qev" local catalog layer object put "$catalog" obj --key "k$n" --data big.bin >/dev/null 2>&1 &
    put=$!
    set +m
    # Until the put has stored two parts of its own upload (bounded).
    for _ in $(seq 1 2400); do
        now=$(loose "$before" 2>/dev/null | cut -d' ' -f1 || true)
        [[ "${now:-0}" -ge 2 ]] && break
        kill -0 "$put" 2>/dev/null || break
        sleep 0.025
    done
    kill "-$signal" "$put" 2>/dev/null || true
    wait "$put" 2>/dev/null || true
    report "put $n ended by SIG$signal"
done
"$qev" local catalog list >/dev/null
report "after the next start"
