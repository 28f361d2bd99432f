#!/usr/bin/env bash
# A start beside what a layer's deletion left, against 7dcb13ee's in the same run: a catalog file in which the
# collection after the deletion of a layer of objects was cut short by a stop, leaving every part of the layer's blobs
# retired in place (noted in DURABLE_VOLUME_PART_KEPT, and in DURABLE_VOLUME_PART_UNNAMED as the objects' deletion
# notes them; the file written by the sqlite3 shell), of LEFTOVERS_COUNTS blobs of one part of 64 bytes, 0 for a start
# beside none. On a fresh copy of the file each time (a start collects what it finds): the seconds from the launch of
# `qev local server --offline-mode` until its first answer 200 to a GET of the catalog's configuration (which waits
# for the catalog store), and the seconds of `qev local catalog list`; the median of the runs of each binary, in turns
# that alternate which goes first. Printed beside them: the retired parts left in the file once each ended (the server
# at once after its first answer). The ratio rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_start_leftovers.sh [path/to/qev] [path/to/anchor/qev]   (default: build/src/qev; the anchor:
# 7dcb13ee's, which bench/anchor_qev.sh builds in the build folder of the qev given, or the one QEV_BENCH_ANCHOR_QEV
# names)
# Settings: LEFTOVERS_COUNTS (retired blobs of each file, default "0 100000 300000"), LEFTOVERS_RUNS (runs of each
# binary on each file, default 3), LEFTOVERS_BIG_RUNS (the same for files of 200,000 blobs or more, default 1).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_start_leftovers 7dcb13ee "${1:-build/src/qev}" "${2:-}"
bench_setup local_start_leftovers "${1:-}" sqlite3 python3
counts=${LEFTOVERS_COUNTS:-0 100000 300000}
runs=${LEFTOVERS_RUNS:-3}
bigRuns=${LEFTOVERS_BIG_RUNS:-1}
catalogPath=/config/v1/catalogs/zri:local:data:::bench

# The file of COUNT retired blobs of the deleted layer "gone": $work/template-COUNT.db.
template() {
    local file=$work/template-$1.db
    object_catalog "$file" gone "$1"
    # What the layer's deletion commits: its parts retired, its objects and its row gone.
    sqlite3 "$file" "BEGIN;
INSERT INTO DURABLE_VOLUME_PART_KEPT (LAYER, ID) SELECT DISTINCT LAYER, ID FROM DURABLE_VOLUME_PART WHERE LAYER = 'gone';
DELETE FROM METADATA_OBJECT WHERE LAYER = 'gone';
DELETE FROM CONFIG_LAYERS WHERE ID = 'gone';
COMMIT;" >/dev/null
}

# "SECONDS LEFT" of one start of BINARY's server on a fresh copy of the file FILE.
server_start() {
    local seconds
    fresh_folder "$2"
    seconds=$(PYTHONPATH=$bench_python python3 -c 'import sys
from local_bench import first_answer
print(f"{first_answer(*sys.argv[1:5]):.4f}")' "$1" "$work/run" "$catalogPath" "$work/server.err") || return 1
    echo "$seconds $(parts_left "$work/run" gone)"
}

# report WHAT PATH: prints the runs just made of WHAT (server or list) and their row PATH, with its ratio.
report() {
    local name
    for name in project anchor; do
        echo "   $1, $name, $count retired blobs: seconds $(turns_figures "$name" 1); parts left after each" \
            "$(turns_figures "$name" 2)"
    done
    ratio_row "$2 beside $count retired blobs of a deleted layer (anchor $anchorName)" "$(turns_median project 1)" \
        "$(turns_median anchor 1)" s
}

echo "local_start_leftovers: $(uptime)"
for count in $counts; do
    template "$count"
done
# Each binary once before the measure, so that its pages are cached.
first=${counts%% *}
for binary in "$qev" "$anchor"; do
    timed_on_copy "$binary" "$work/template-$first.db" gone local catalog list >/dev/null
done
for count in $counts; do
    n=$runs
    ((count < 200000)) || n=$bigRuns
    file=$work/template-$count.db
    in_turns "$n" server_start "$file"
    report server "local server first answer"
    in_turns "$n" timed_on_copy "$file" gone local catalog list
    report list "qev local catalog list"
done
echo "local_start_leftovers: $(uptime)"
