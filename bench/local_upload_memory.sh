#!/usr/bin/env bash
# The memory of `qev local server` around one large upload and its read: a volatile blob (PUT then GET) and an
# object (PUT then GET), each on a fresh server, with a Content-Length and chunked. The server's RSS is sampled from
# /proc every 10 ms: its idle size before, its peak during the PUT and during the GET, its peak while four slow
# readers hold a GET of the blob open (each takes the first 64 KiB, then nothing for 3 s), and its size 10 s after;
# the peaks of its anonymous memory too (pages of the catalog file mapped for reading are file-backed, clean and
# shared with the system's file cache).
# Rows (ratio to the payload) go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_upload_memory.sh [path/to/qev]   (default: build/src/qev)
# Settings: UPLOAD_MEMORY_VOLATILE_MIB (default 300), UPLOAD_MEMORY_OBJECT_MIB (default 60; the object API takes
# at most 64 MiB in one PUT).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_setup local_upload_memory "${1:-}"

bench_catalog vol obj

echo "local_upload_memory: $(uptime)"
measure() {  # name, MiB, PUT path, extra header, framing (length or chunked)
    local name=$1 mib=$2 path=$3 header=$4 framing=$5
    start_server
    PYTHONPATH=$bench_python python3 - "$server" "$url" "$path" "$mib" "$header" "$name" "$framing" <<'PY'
import sys, time
from local_bench import MiB, connect, get, memory_peaks, mib, put, slow_readers, write_rows
pid, url, path, size, header, name, framing = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4]) << 20, \
    sys.argv[5], sys.argv[6], sys.argv[7]

time.sleep(1.0)
memory = memory_peaks(pid)
idle = memory.reset()
headers = dict([header.split(": ", 1)]) if header else {}
connection = connect(url)
putStatus = put(connection, path, size, framing, headers)
time.sleep(1.0)  # the memory of the PUT goes back after its answer
putPeak = memory.peaks()
memory.reset()
getStatus, received = get(connection, path)
connection.close()
time.sleep(1.0)
getPeak = memory.peaks()
readersIdle, readersPeak, _ = slow_readers(url, path, memory)
memory.stop()
if putStatus != 200 or getStatus != 200 or received != size:
    print(f"local_upload_memory: {name}: PUT {putStatus}, GET {getStatus}, {received} bytes", file=sys.stderr)
    sys.exit(1)
time.sleep(9.0)
after = memory.now("rss")
payload = f"{size >> 20} MiB"
def row(what, added):
    return (f"local server {name} {what} (anchor payload)", f"{mib(added):.0f} MiB", payload, f"{added / size:.2f}x")
rows = [
    row(f"PUT {payload} ({framing}) peak RSS above idle", putPeak["rss"] - idle["rss"]),
    row(f"GET after PUT {payload} ({framing}) peak RSS above idle", getPeak["rss"] - idle["rss"]),
    row(f"PUT {payload} ({framing}) peak anonymous memory above idle", putPeak["anon"] - idle["anon"]),
    row(f"four slow readers of {payload} peak RSS added", readersPeak["rss"] - readersIdle["rss"]),
    row(f"four slow readers of {payload} peak anonymous memory added", readersPeak["anon"] - readersIdle["anon"]),
    row(f"{payload} RSS above idle 10 s after", after - idle["rss"]),
]
print(f"   {name} ({framing}): idle {mib(idle['rss']):.0f} MiB, PUT peak {mib(putPeak['rss']):.0f} MiB, "
      f"GET peak {mib(getPeak['rss']):.0f} MiB, four slow readers peak {mib(readersPeak['rss']):.0f} MiB over "
      f"{mib(readersIdle['rss']):.0f} MiB, 10 s after {mib(after):.0f} MiB")
write_rows(rows)
PY
    stop_server
}
# A handle and a key of each framing's own: a write that replaces a large blob reads the pages it frees through the
# file's mapping, which is not the upload's memory.
for framing in length chunked; do
    measure volatile "${UPLOAD_MEMORY_VOLATILE_MIB:-300}" "/volatile-blob/v1/catalogs/bench/layers/vol/data/$framing" "" \
        "$framing"
    measure object "${UPLOAD_MEMORY_OBJECT_MIB:-60}" "/blobstore/v2/catalogs/bench/layers/obj/keys/$framing" \
        "Content-Type: application/octet-stream" "$framing"
done
echo "local_upload_memory: $(uptime)"
