#!/usr/bin/env bash
# A slow reader that never stops reading, of `qev local server` against b42eee30's: a GET of a volatile blob that takes
# a piece at a time with a pause after each, from a small receive buffer, on a fresh server of each binary, whose write
# bound is its default (30 s). Reported: whether the reader got the whole blob or was cut, the bytes that came and the
# time until its end. The default run reads 4 MiB 8 KiB every 0.2 s from a receive buffer of 4 KiB, about 140 s for a
# server that serves it whole; b42eee30's cut it after about 100 s, as it bounded the time without room in the send
# buffer, which the system tells only once a third of it is free (a faster reader frees that within the bound: 16 KiB
# every 0.1 s was served whole there). A reader that has not ended at four times its expected time is cut by the
# script. Rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_steady_reader.sh [path/to/qev] [path/to/anchor/qev]   (default: build/src/qev; the anchor:
# b42eee30's, which bench/anchor_qev.sh builds in the build folder of the qev given, or the one QEV_BENCH_ANCHOR_QEV
# names)
# Settings: STEADY_READER_MIB (the blob, default 4), STEADY_READER_PIECE (bytes a read takes at most, default 8192),
# STEADY_READER_PAUSE (seconds after each read, default 0.2), STEADY_READER_BUFFER (the reader's receive buffer in
# bytes, default 4096).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_steady_reader b42eee30 "${1:-build/src/qev}" "${2:-}"
bench_setup local_steady_reader "${1:-}" curl
mib=${STEADY_READER_MIB:-4}
piece=${STEADY_READER_PIECE:-8192}
pause=${STEADY_READER_PAUSE:-0.2}
buffer=${STEADY_READER_BUFFER:-4096}
size=$((mib << 20))
head -c "$size" /dev/urandom >"$work/big.bin"

measure() {  # name binary: prints one line of JSON, the reader's outcome
    local name=$1 binary=$2 folder=$work/$1
    mkdir -p "$folder"
    (
        qev=$binary
        export OSTREL_LOCAL_FOLDER=$folder
        bench_catalog vol
    )
    launch_server "$binary" "$folder" "$name"
    local path=/volatile-blob/v1/catalogs/bench/layers/vol/data/big
    curl -sS --fail --max-time 60 -X PUT -H "Content-Type: application/octet-stream" --data-binary "@$work/big.bin" \
        "$launched_url$path" >/dev/null
    PYTHONPATH=$bench_python python3 - "$launched_url" "$path" "$piece" "$pause" "$buffer" "$size" <<'PY'
import json, sys
from local_bench import steady_reader
url, path, piece, pause, buffer, size = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), \
    int(sys.argv[5]), int(sys.argv[6])
status, body, length, seconds, error = steady_reader(url, path, piece, pause, buffer, 4 * size / piece * pause + 30)
print(json.dumps({"status": status, "body": body, "length": length, "seconds": seconds, "error": error}))
PY
    stop_pid "$launched"
    rm -rf "$folder"
}

echo "local_steady_reader: $(uptime)"
measure project "$qev" >"$work/project.json"
measure anchor "$anchor" >"$work/anchor.json"
PYTHONPATH=$bench_python python3 - "$work/project.json" "$work/anchor.json" "$anchorName" "$mib" "$piece" "$pause" \
    "$buffer" <<'PY'
import json, sys
from local_bench import MiB, ratio, write_rows
project, anchor = (json.load(open(path)) for path in sys.argv[1:3])
anchorName, mib, piece, pause, buffer = sys.argv[3:8]


def whole(reader):
    return reader["status"] == 200 and reader["body"] == reader["length"]


def outcome(reader):
    if reader["status"] != 200:
        return f"answered {reader['status'] or 'nothing'} ({reader['error']})"
    text = "whole" if whole(reader) else f"cut at {reader['body'] / MiB:.2f} MiB"
    return f"{text} in {reader['seconds']:.1f} s"


for name, reader in (("project", project), (anchorName, anchor)):
    print(f"   {name}: {outcome(reader)}" + (f" ({reader['error']})" if reader["error"] else ""))
write_rows([(f"local server GET of a {mib} MiB volatile blob by a reader of {piece} bytes every {pause} s from a "
             f"receive buffer of {buffer} bytes (anchor {anchorName})", outcome(project), outcome(anchor),
             ratio(project["seconds"], anchor["seconds"]) if whole(project) and whole(anchor) else "-")])
PY
echo "local_steady_reader: $(uptime)"
