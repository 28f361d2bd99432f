#!/usr/bin/env bash
# Readers of a server whose catalogs are in memory (`memory-mode = true` in the configuration that QEV_CONFIG names)
# next to the same readers of a server on a catalog file, measured in the same run, each on a fresh server: four slow
# readers of a large volatile blob (each takes the first 64 KiB, then nothing for 3 s), with the server's RSS and
# anonymous RSS before, at their peak while they hold and after they closed; then four concurrent whole GETs of a
# smaller volatile blob, with their time and the RSS they added. RSS is sampled from /proc every 10 ms.
# Rows (memory mode against the catalog file) go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_memory_mode.sh [path/to/qev]   (default: build/src/qev)
# Settings: MEMORY_MODE_SLOW_MIB (the slow readers' blob, default 300), MEMORY_MODE_WHOLE_MIB (the whole GETs'
# blob, default 64).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_setup local_memory_mode "${1:-}"
slowMib=${MEMORY_MODE_SLOW_MIB:-300}
wholeMib=${MEMORY_MODE_WHOLE_MIB:-64}

echo "local_memory_mode: $(uptime)"
measure() {  # store (file or memory): prints one line of JSON figures
    local config=""
    [[ $1 == memory ]] && config=$(memory_config)
    rm -rf "$OSTREL_LOCAL_FOLDER" && mkdir -p "$OSTREL_LOCAL_FOLDER"
    start_server "$config"
    PYTHONPATH=$bench_python python3 - "$server" "$url" "$slowMib" "$wholeMib" <<'PY'
import json, sys, time
from local_bench import connect, make_catalog, memory_peaks, put, slow_readers, whole_readers
pid, url, slow, whole = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]) << 20, int(sys.argv[4]) << 20
make_catalog(url, "bench", [("vol", "volatile", "volatile")])
layer = "/volatile-blob/v1/catalogs/bench/layers/vol/data"
connection = connect(url)
statuses = [put(connection, f"{layer}/slow", slow), put(connection, f"{layer}/whole", whole)]
connection.close()
if statuses != [200, 200]:
    raise SystemExit(f"local_memory_mode: PUT answered {statuses}")
time.sleep(1.0)
memory = memory_peaks(pid)
before, held, after = slow_readers(url, f"{layer}/slow", memory)
time.sleep(1.0)
seconds, wholeBefore, wholePeak, received = whole_readers(url, f"{layer}/whole", memory)
memory.stop()
if received != [whole] * len(received):
    raise SystemExit(f"local_memory_mode: whole GETs received {received}")
print(json.dumps({"before": before, "held": held, "after": after, "seconds": seconds,
                  "wholeAdded": wholePeak["rss"] - wholeBefore["rss"],
                  "wholeAddedAnon": wholePeak["anon"] - wholeBefore["anon"]}))
PY
    stop_server
}
measure file >"$work/file.json"
measure memory >"$work/memory.json"
PYTHONPATH=$bench_python python3 - "$work/file.json" "$work/memory.json" "$slowMib" "$wholeMib" <<'PY'
import json, sys
from local_bench import mib, ratio, write_rows
file, memory = (json.load(open(path)) for path in sys.argv[1:3])
slow, whole = sys.argv[3], sys.argv[4]
for store, figures in (("catalog file", file), ("memory mode", memory)):
    print(f"   {store}: four slow readers of {slow} MiB: RSS {mib(figures['before']['rss']):.0f} MiB before, "
          f"{mib(figures['held']['rss']):.0f} MiB at their peak, {mib(figures['after']['rss']):.0f} MiB after "
          f"(anonymous {mib(figures['before']['anon']):.0f}, {mib(figures['held']['anon']):.0f}, "
          f"{mib(figures['after']['anon']):.0f} MiB); four whole GETs of {whole} MiB in {figures['seconds']:.2f} s")
rows = []
def row(what, project, anchor, unit="MiB"):
    text = (lambda n: f"{mib(n):.0f} MiB") if unit == "MiB" else (lambda n: f"{n:.2f} s")
    rows.append((f"local server memory mode {what} (anchor catalog file)", text(project), text(anchor),
                 ratio(project, anchor)))
for field, name in (("rss", "RSS"), ("anon", "anonymous RSS")):
    row(f"four slow readers of {slow} MiB {name} before", memory["before"][field], file["before"][field])
    row(f"four slow readers of {slow} MiB {name} peak added",
        memory["held"][field] - memory["before"][field], file["held"][field] - file["before"][field])
    row(f"four slow readers of {slow} MiB {name} after", memory["after"][field], file["after"][field])
row(f"four whole GETs of {whole} MiB time", memory["seconds"], file["seconds"], "s")
row(f"four whole GETs of {whole} MiB RSS added", memory["wholeAdded"], file["wholeAdded"])
row(f"four whole GETs of {whole} MiB anonymous RSS added", memory["wholeAddedAnon"], file["wholeAddedAnon"])
write_rows(rows)
PY
echo "local_memory_mode: $(uptime)"
