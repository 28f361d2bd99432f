#!/usr/bin/env bash
# `qev local catalog layer delete` of an object store layer, no server running, against 7dcb13ee's in the same run: a
# catalog file whose layer holds LAYER_DELETE_COUNTS objects, each with a blob of one part of 64 bytes (written by the
# sqlite3 shell), deleted on a fresh copy of the file each time. Rows: the seconds of the command, and the layer's rows
# of DURABLE_VOLUME_PART left in the file once it ended (what it leaves to later collections); the median of the runs
# of each binary, in turns that alternate which goes first. The ratio rows go to QEV_BENCH_ROWS. Reported, never
# asserted.
# Usage: bench/local_layer_delete.sh [path/to/qev] [path/to/anchor/qev]   (default: build/src/qev; the anchor:
# 7dcb13ee's, which bench/anchor_qev.sh builds in the build folder of the qev given, or the one QEV_BENCH_ANCHOR_QEV
# names)
# Settings: LAYER_DELETE_COUNTS (objects of each layer, default "20000 300000"), LAYER_DELETE_RUNS (runs of each binary
# on each layer, default 3), LAYER_DELETE_BIG_RUNS (the same for layers of 200,000 objects or more, default 2).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_layer_delete 7dcb13ee "${1:-build/src/qev}" "${2:-}"
bench_setup local_layer_delete "${1:-}" sqlite3
counts=${LAYER_DELETE_COUNTS:-20000 300000}
runs=${LAYER_DELETE_RUNS:-3}
bigRuns=${LAYER_DELETE_BIG_RUNS:-2}

deletion=(local catalog layer delete zri:local:data:::bench obj)

echo "local_layer_delete: $(uptime)"
for count in $counts; do
    object_catalog "$work/template-$count.db" obj "$count"
done
# Each binary once before the measure, so that its pages are cached.
first=${counts%% *}
for binary in "$qev" "$anchor"; do
    timed_on_copy "$binary" "$work/template-$first.db" obj "${deletion[@]}" >/dev/null
done
for count in $counts; do
    n=$runs
    ((count < 200000)) || n=$bigRuns
    in_turns "$n" timed_on_copy "$work/template-$count.db" obj "${deletion[@]}"
    for name in project anchor; do
        echo "   $name, $count objects: seconds $(turns_figures "$name" 1); parts left $(turns_figures "$name" 2)"
    done
    what="qev local catalog layer delete of $count objects"
    ratio_row "$what (anchor $anchorName)" "$(turns_median project 1)" "$(turns_median anchor 1)" s
    ratio_row "parts left by $what (anchor $anchorName)" "$(turns_median project 2)" "$(turns_median anchor 2)" parts
done
echo "local_layer_delete: $(uptime)"
