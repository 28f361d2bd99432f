#!/usr/bin/env bash
# A local command's start on a catalog of many objects, against b42eee30's in the same run: `qev local catalog list`
# over a folder whose catalog holds LOCAL_START_OBJECTS objects (default 300,000, each with a blob of one small part,
# written straight into the file by the sqlite3 shell), the fastest of several runs of each binary, in turns. Then,
# reported beside it, one start of the tree's binary that deletes the parts of one blob that no object names any more
# among those objects. Last, a start beside a record of LOCAL_START_RECORDS blobs that are gone, as an earlier build's
# replaces between two starts leave one for each, which the start forgets: one start of each binary, each beside the
# record written afresh, against 2cd57cb6's (which forgot them a row at a time), with its seconds and the bytes of its
# write calls. The ratio rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_start_objects.sh [path/to/qev] [path/to/anchor/qev]   (default: build/src/qev; the anchors:
# b42eee30's and 2cd57cb6's, which bench/anchor_qev.sh builds in the build folder of the qev given; else the one given,
# or the one QEV_BENCH_ANCHOR_QEV names, for both)
# Settings: LOCAL_START_OBJECTS (objects, default 300000), LOCAL_START_RUNS (runs of each binary, default 15),
# LOCAL_START_RECORDS (records of gone blobs, default 300000).
set -euo pipefail
qev=${1:-build/src/qev}
if [[ ! -x "$qev" ]]; then
    echo "local_start_objects: no executable at $qev" >&2
    exit 1
fi
if ! command -v sqlite3 >/dev/null; then
    echo "local_start_objects: skipped, the sqlite3 shell is needed to write the objects"
    exit 0
fi
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_start_objects 2cd57cb6 "$qev" "${2:-}"
recordAnchor=$anchor
recordAnchorName=$anchorName
bench_anchor local_start_objects b42eee30 "$qev" "${2:-}"
qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")
objects=${LOCAL_START_OBJECTS:-300000}
records=${LOCAL_START_RECORDS:-300000}
runs=${LOCAL_START_RUNS:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/qev-start-objects.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export OSTREL_LOCAL_FOLDER="$work/local"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN QEV_CONFIG
mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER"
cd "$work"
file="$OSTREL_LOCAL_FOLDER/bench.db"
object_catalog "$file" obj "$objects"

faster() {
    awk -v a="$1" -v b="$2" 'BEGIN {print (b == "" || a < b) ? a : b}'
}

# Each binary once before the measure: the file's pages are cached, and any change of its layout is made.
run_seconds "$qev" local catalog list >/dev/null
run_seconds "$anchor" local catalog list >/dev/null
project=""
anchored=""
for ((i = 0; i < runs; i++)); do
    project=$(faster "$(run_seconds "$qev" local catalog list)" "$project")
    anchored=$(faster "$(run_seconds "$anchor" local catalog list)" "$anchored")
done
ratio_row "qev local catalog list, $objects objects (anchor $anchorName)" "$project" "$anchored" s

# An object's row dropped as a server of an earlier build drops it, leaving its blob's parts: the next start looks for
# the objects that name it, in one pass over them, and deletes them.
sqlite3 "$file" "DELETE FROM METADATA_OBJECT WHERE LAYER = 'obj' AND KEY = 'dir001/object-0000001'"
collected=$(run_seconds "$qev" local catalog list)
left=$(sqlite3 -readonly "$file" "SELECT COUNT(*) FROM (SELECT LAYER, ID FROM DURABLE_VOLUME_PART EXCEPT SELECT \
LAYER, BLOB_ID FROM METADATA_OBJECT)")
echo "   a start that deletes one unnamed blob beside $objects objects: $collected s (unnamed parts left: $left)"

# The record of gone blobs written afresh, its log folded: random ids of the form of blob ids, none of them stored.
record() {
    sqlite3 "$file" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $records)
INSERT INTO DURABLE_VOLUME_PART_UNNAMED (LAYER, ID) SELECT 'obj', lower(hex(randomblob(4)) || '-' ||
    hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6))) FROM n;
PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null
}
# "SECONDS MIB" of one start of QEV beside the record: MiB of the write calls of its run, as the shell that waited for
# it counts them (a reaped child's counts join its parent's).
forgetting() {
    record
    QEV_RUN=$1 ERR=$work/err bash -c '
        wchar() { awk "/^wchar/ {print \$2}" /proc/$$/io; }
        before=$(wchar)
        start=$(date +%s%N)
        "$QEV_RUN" local catalog list >/dev/null 2>"$ERR" || { cat "$ERR" >&2; exit 1; }
        end=$(date +%s%N)
        after=$(wchar)
        awk -v ns="$((end - start))" -v bytes="$((after - before))" "BEGIN {printf \"%.4f %.1f\\n\", ns / 1e9, bytes / 1048576}"'
    local left
    left=$(sqlite3 -readonly "$file" "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_UNNAMED")
    if [[ "$left" != 0 ]]; then
        echo "local_start_objects: a start of $1 left $left records of gone blobs" >&2
        exit 1
    fi
}
forgetting "$qev" >"$work/figures"
read -r projectSeconds projectMib <"$work/figures"
forgetting "$recordAnchor" >"$work/figures"
read -r anchorSeconds anchorMib <"$work/figures"
ratio_row "a start forgetting $records records of gone blobs (anchor $recordAnchorName)" "$projectSeconds" \
    "$anchorSeconds" s
ratio_row "the same, MiB written (anchor $recordAnchorName)" "$projectMib" "$anchorMib" MiB
