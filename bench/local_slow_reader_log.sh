#!/usr/bin/env bash
# The catalog's write-ahead log beside a slow reader of `qev local server`: a volatile blob `big` read by
# `curl --limit-rate` while PUTs of smaller blobs go on in a loop to `w0`..`w9` of the same layer (so that no more than
# the large blob and ten small ones are ever live). Reported: the number of PUTs, the peak of the catalog's `-wal`
# file (sampled every 50 ms), its size once the reader ended and three more PUTs were answered, and the PUTs' median
# time; anchor: the same PUT loop for the same time on a fresh server with no reader, its log peak and median PUT.
# The default run reads 64 MiB at 2 MiB/s (about 32 s, then as long again for the anchor): the reader's time is the
# measure, so it is kept no shorter than that; a reader that has not ended at four times its expected time is cut.
# Rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_slow_reader_log.sh [path/to/qev]   (default: build/src/qev)
# Settings: SLOW_READER_BLOB_MIB (the read blob, default 64), SLOW_READER_PUT_MIB (each PUT, default 4),
# SLOW_READER_RATE (curl's --limit-rate, default 2M).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_setup local_slow_reader_log "${1:-}" curl
blobMib=${SLOW_READER_BLOB_MIB:-64}
putMib=${SLOW_READER_PUT_MIB:-4}
rate=${SLOW_READER_RATE:-2M}

echo "local_slow_reader_log: $(uptime)"
measure() {  # phase (reader, or anchor with the seconds to loop): prints one line of JSON figures
    rm -rf "$OSTREL_LOCAL_FOLDER" && mkdir -p "$OSTREL_LOCAL_FOLDER"
    bench_catalog vol
    start_server
    PYTHONPATH=$bench_python python3 - "$url" "$OSTREL_LOCAL_FOLDER/bench.db-wal" "$blobMib" "$putMib" "$rate" "$@" \
        <<'PY'
import json, os, subprocess, sys, time
from local_bench import Peaks, connect, median, put, rate_bytes
url, log, blob, size, rate, phase = sys.argv[1], sys.argv[2], int(sys.argv[3]) << 20, int(sys.argv[4]) << 20, \
    sys.argv[5], sys.argv[6]
layer = "/volatile-blob/v1/catalogs/bench/layers/vol/data"

def logSize():
    try:
        return os.stat(log).st_size
    except FileNotFoundError:
        return 0

connection = connect(url)
if put(connection, f"{layer}/big", blob) != 200:
    raise SystemExit("local_slow_reader_log: the PUT of the large blob failed")
times = []
def putOne():
    start = time.monotonic()
    status = put(connection, f"{layer}/w{len(times) % 10}", size)
    times.append(time.monotonic() - start)
    if status != 200:
        raise SystemExit(f"local_slow_reader_log: a PUT answered {status}")

atStart = logSize()
log_peaks = Peaks({"log": logSize}, 0.05)
start = time.monotonic()
if phase == "reader":
    expected = blob / rate_bytes(rate)
    reader = subprocess.Popen(["curl", "-sS", "--limit-rate", rate, "-o", "/dev/null", "-w",
                               "%{http_code} %{size_download}", f"{url}{layer}/big"], stdout=subprocess.PIPE, text=True)
    while reader.poll() is None and time.monotonic() - start < 4 * expected:
        putOne()
    if reader.poll() is None:
        reader.kill()
    seconds = time.monotonic() - start
    code, received = (reader.communicate()[0].split() + ["", ""])[:2]
else:
    seconds = float(sys.argv[7])
    while time.monotonic() - start < seconds:
        putOne()
    code, received, expected = "", "0", seconds
puts = len(times)
peak = log_peaks.peaks()["log"]
for _ in range(3):
    putOne()
log_peaks.stop()
connection.close()
print(json.dumps({"start": atStart, "puts": puts, "seconds": seconds, "expected": expected, "peak": peak,
                  "after": logSize(), "median": median(times[:puts]), "code": code, "received": int(received or 0)}))
PY
    stop_server
}
measure reader >"$work/reader.json"
measure anchor "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["seconds"])' "$work/reader.json")" \
    >"$work/anchor.json"
PYTHONPATH=$bench_python python3 - "$work/reader.json" "$work/anchor.json" "$blobMib" "$putMib" "$rate" <<'PY'
import json, sys
from local_bench import mib, ratio, write_rows
reader, anchor = (json.load(open(path)) for path in sys.argv[1:3])
blob, size, rate = sys.argv[3:6]
if reader["code"] != "200" or reader["received"] != int(blob) << 20:
    print(f"   the slow reader ended with {reader['code'] or 'no answer'} after {reader['received']} bytes")
if reader["seconds"] < reader["expected"] / 2:  # curl's --limit-rate lets a transfer through unpaced now and then
    print(f"   the slow reader ended in {reader['seconds']:.1f} s of the {reader['expected']:.1f} s its rate gives")
for name, figures in (("beside the slow reader", reader), ("no reader", anchor)):
    print(f"   {name}: {figures['puts']} PUTs of {size} MiB in {figures['seconds']:.1f} s, log "
          f"{mib(figures['start']):.1f} MiB after the PUT of {blob} MiB, peak "
          f"{mib(figures['peak']):.1f} MiB, {mib(figures['after']):.1f} MiB after three more PUTs, median PUT "
          f"{figures['median'] * 1000:.1f} ms")
what = f"local server log beside a reader of {blob} MiB at {rate}/s, PUTs of {size} MiB"
write_rows([
    (f"{what}: PUTs (anchor no reader)", str(reader["puts"]), str(anchor["puts"]),
     ratio(reader["puts"], anchor["puts"])),
    (f"{what}: log peak (anchor no reader)", f"{mib(reader['peak']):.1f} MiB", f"{mib(anchor['peak']):.1f} MiB",
     ratio(reader["peak"], anchor["peak"])),
    (f"{what}: log after the reader and three PUTs (anchor no reader)", f"{mib(reader['after']):.1f} MiB",
     f"{mib(anchor['after']):.1f} MiB", ratio(reader["after"], anchor["after"])),
    (f"{what}: median PUT (anchor no reader)", f"{reader['median'] * 1000:.1f} ms", f"{anchor['median'] * 1000:.1f} ms",
     ratio(reader["median"], anchor["median"])),
])
PY
echo "local_slow_reader_log: $(uptime)"
