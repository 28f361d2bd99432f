#!/usr/bin/env bash
# A local command's start on a catalog of many objects, against b42eee30's in the same run: `qev local catalog list`
# over a folder whose catalog holds LOCAL_START_OBJECTS objects (default 300,000, each with a blob of one small part,
# written straight into the file by the sqlite3 shell), the fastest of several runs of each binary, in turns. Then,
# reported beside it, one start of the tree's binary that deletes the parts of one blob that no object names any more
# among those objects. The ratio row goes to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_start_objects.sh [path/to/qev] [path/to/anchor/qev]   (default: build/src/qev; the anchor:
# b42eee30's, which bench/anchor_qev.sh builds in the build folder of the qev given, or the one QEV_BENCH_ANCHOR_QEV
# names)
# Settings: LOCAL_START_OBJECTS (objects, default 300000), LOCAL_START_RUNS (runs of each binary, default 15).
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
bench_anchor local_start_objects b42eee30 "$qev" "${2:-}"
qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")
objects=${LOCAL_START_OBJECTS:-300000}
runs=${LOCAL_START_RUNS:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/qev-start-objects.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export OSTREL_LOCAL_FOLDER="$work/local"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN QEV_CONFIG
mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER"
cd "$work"
file="$OSTREL_LOCAL_FOLDER/bench.db"
"$qev" local catalog create bench "Bench" --summary s --description d >/dev/null
"$qev" local catalog layer add zri:local:data:::bench obj Objects --objectstore --summary s --description d >/dev/null
sqlite3 "$file" "BEGIN;
CREATE TEMP TABLE ids AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $objects)
    SELECT i, lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' ||
        hex(randomblob(2)) || '-' || hex(randomblob(6))) AS id FROM n;
INSERT INTO DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) SELECT 'obj', id, 0, randomblob(64) FROM ids;
INSERT INTO METADATA_OBJECT (LAYER, KEY, BLOB_ID, CONTENT_TYPE, CONTENT_ENCODING, LAST_MODIFIED, SIZE)
    SELECT 'obj', printf('dir%03d/object-%07d', i % 1000, i), id, 'application/octet-stream', NULL,
        1735689600000 + i, 64 FROM ids;
COMMIT;" >/dev/null

# Seconds of one run, to the tenth of a millisecond.
once() {
    local start end
    start=$(date +%s%N)
    if ! "$@" >/dev/null 2>"$work/err"; then
        cat "$work/err" >&2
        return 1
    fi
    end=$(date +%s%N)
    awk -v ns="$((end - start))" 'BEGIN {printf "%.4f", ns / 1e9}'
}
faster() {
    awk -v a="$1" -v b="$2" 'BEGIN {print (b == "" || a < b) ? a : b}'
}

# Each binary once before the measure: the file's pages are cached, and any change of its layout is made.
once "$qev" local catalog list >/dev/null
once "$anchor" local catalog list >/dev/null
project=""
anchored=""
for ((i = 0; i < runs; i++)); do
    project=$(faster "$(once "$qev" local catalog list)" "$project")
    anchored=$(faster "$(once "$anchor" local catalog list)" "$anchored")
done
path="qev local catalog list, $objects objects (anchor $anchorName)"
ratio=$(awk -v p="$project" -v a="$anchored" 'BEGIN {if (a > 0) printf "%.2fx", p / a; else print "n/a"}')
printf '%-58s %10s s %10s s %9s\n' "$path" "$project" "$anchored" "$ratio"
if [[ -n "${QEV_BENCH_ROWS:-}" ]]; then
    printf '%s\t%s s\t%s s\t%s\n' "$path" "$project" "$anchored" "$ratio" >>"$QEV_BENCH_ROWS"
fi

# An object's row dropped as a server of an earlier build drops it, leaving its blob's parts: the next start looks for
# the objects that name it, in one pass over them, and deletes them.
sqlite3 "$file" "DELETE FROM METADATA_OBJECT WHERE LAYER = 'obj' AND KEY = 'dir001/object-0000001'"
collected=$(once "$qev" local catalog list)
left=$(sqlite3 -readonly "$file" "SELECT COUNT(*) FROM (SELECT LAYER, ID FROM DURABLE_VOLUME_PART EXCEPT SELECT \
LAYER, BLOB_ID FROM METADATA_OBJECT)")
echo "   a start that deletes one unnamed blob beside $objects objects: $collected s (unnamed parts left: $left)"
