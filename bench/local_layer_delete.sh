#!/usr/bin/env bash
# `qev local catalog layer delete` of an object store layer, no server running, against 7dcb13ee's in the same run (and
# a second anchor when one is given): a catalog file whose layer holds LAYER_DELETE_COUNTS objects, each with a blob of
# one part of 64 bytes (written by the sqlite3 shell), deleted on a fresh copy of the file each time. Rows: the seconds
# of the command, the bytes it sent to storage (its rusage as it is waited for: ru_oublock), those bytes over the size
# of the catalog file before it, and the layer's rows of DURABLE_VOLUME_PART left in the file once it ended (what it
# leaves to later collections); for the layers of LAYER_DELETE_RSS_COUNTS objects, the command's peak RSS
# (ru_maxrss). The median of the runs of each binary, in turns that rotate which goes first. The ratio rows go to
# QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_layer_delete.sh [path/to/qev] [path/to/anchor/qev] [path/to/second/anchor/qev]
# (default: build/src/qev; the anchor: 7dcb13ee's, which bench/anchor_qev.sh builds in the build folder of the qev
# given, or the one QEV_BENCH_ANCHOR_QEV names, also when the argument is ""; the second anchor: none, or the one
# QEV_BENCH_SECOND_ANCHOR_QEV names)
# Settings: LAYER_DELETE_COUNTS (objects of each layer, default "20000 100000 300000"), LAYER_DELETE_RSS_COUNTS (the
# layers whose peak RSS is a row, default "20000 600000"; one not in LAYER_DELETE_COUNTS is deleted only for it),
# LAYER_DELETE_RUNS (runs of each binary on each layer, default 3), LAYER_DELETE_BIG_RUNS (the same for layers of
# 200,000 objects or more, default 2), LAYER_DELETE_RSS_RUNS (the same for a layer deleted only for its RSS, default 1).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_layer_delete 7dcb13ee "${1:-build/src/qev}" "${2:-}"
bench_second_anchor local_layer_delete "${3:-}"
bench_setup local_layer_delete "${1:-}" sqlite3 python3
counts=${LAYER_DELETE_COUNTS:-20000 100000 300000}
rssCounts=${LAYER_DELETE_RSS_COUNTS:-20000 600000}
runs=${LAYER_DELETE_RUNS:-3}
bigRuns=${LAYER_DELETE_BIG_RUNS:-2}
rssRuns=${LAYER_DELETE_RSS_RUNS:-1}

deletion=(local catalog layer delete zri:local:data:::bench obj)

# "SECONDS PARTS MIB BYTES/SIZE RSS_MIB" of one deletion by BINARY on a fresh copy of the file FILE: MiB written, and
# the bytes written over the size of the file.
deleted() {
    local figures seconds parts written rss
    figures=$(timed_on_copy "$1" "$2" obj "${deletion[@]}") || return 1
    read -r seconds parts written rss <<<"$figures"
    awk -v s="$seconds" -v p="$parts" -v w="$written" -v r="$rss" -v size="$(stat -c %s "$2")" \
        'BEGIN {printf "%s %s %.1f %.2f %.1f\n", s, p, w / 1048576, w / size, r / 1048576}'
}

has() {
    [[ " $1 " == *" $2 "* ]]
}

echo "local_layer_delete: $(uptime)"
warm=""
for count in $(printf '%s\n' $counts $rssCounts | sort -n -u); do
    file=$work/template-$count.db
    object_catalog "$file" obj "$count"
    if [[ -z "$warm" ]]; then
        # Each binary once before the measure, so that its pages are cached.
        for binary in "$qev" "$anchor" ${anchor2:+"$anchor2"}; do
            deleted "$binary" "$file" >/dev/null
        done
        warm=1
    fi
    n=$runs
    ((count < 200000)) || n=$bigRuns
    has "$counts" "$count" || n=$rssRuns
    in_turns "$n" deleted "$file"
    size=$(awk -v b="$(stat -c %s "$file")" 'BEGIN {printf "%.1f", b / 1048576}')
    for name in $(turn_names); do
        echo "   $name, $count objects, a file of $size MiB: seconds $(turns_figures "$name" 1); MiB written" \
            "$(turns_figures "$name" 3); peak RSS MiB $(turns_figures "$name" 5); parts left $(turns_figures "$name" 2)"
    done
    what="qev local catalog layer delete of $count objects"
    if has "$counts" "$count"; then
        turns_row "$what" 1 s
        turns_row "bytes written by $what" 3 MiB
        turns_row "bytes written by $what over the file's $size MiB" 4 x
        turns_row "parts left by $what" 2 parts
    fi
    if has "$rssCounts" "$count"; then
        turns_row "peak RSS of $what" 5 MiB
    fi
    rm -f "$file"
done
echo "local_layer_delete: $(uptime)"
