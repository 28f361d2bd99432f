#!/usr/bin/env bash
# The tree's `qev local server` against f4e2a3fa's (each piece of a blob read in a short read of its own, nothing
# kept for a reader), both in the same run, each on a catalog folder of its own, in rounds that alternate which of
# the two goes first. Keep-alive connections at once, from a client of several processes (KeptConnection and Load in
# local_bench.py), for a short measure each: GETs of a pieced volatile blob of 2 MiB + 1 B, of one of 8 MiB and of one
# of 64 MiB, 1, 8, 32 and 128 at once (those of 64 MiB, which outlast the measure, each counted for the share of it that
# falls within the measure); GETs of a 1 KiB object by key, 1, 16 and 64 at once; GETs of a 1 KiB volatile blob, 64 at
# once, also with their p99 and p999 pooled over the rounds; PUTs of 1 MiB volatile blobs (a handle a connection), 8
# and 32 at once: requests a second, the median of the rounds. Then one reader's GETs of the 8 MiB blob, their p50 and
# p99 pooled over the rounds: with no writer, beside a writer in another process (a second server of the same binary
# on the same folder, PUTting blobs of 256 MiB in a loop), and beside a DELETE of a 1000 MiB
# volatile blob through the same server (the GETs that overlapped it). Rows go to QEV_BENCH_ROWS: each figure against
# f4e2a3fa's, and each latency beside a writer against the same binary's with no writer. Given the previous build's
# binary too, the pieced GETs' rates are measured on a third server of it in the same rounds, each also against it.
# Reported, never asserted.
# Usage: bench/local_server_anchor.sh [path/to/qev] [path/to/anchor/qev] [path/to/previous/qev]   (default:
# build/src/qev; the anchor: f4e2a3fa's, which bench/anchor_qev.sh builds in the build folder of the qev given, or the
# one QEV_BENCH_ANCHOR_QEV names; the previous build's: the one QEV_BENCH_PREVIOUS_QEV names, else none)
# Settings: ANCHOR_ROUNDS (default 3), ANCHOR_SECONDS (each measure of a rate, default 1), ANCHOR_LATENCY_SECONDS
# (each measure of the reader with no writer and beside the writer, default 2), ANCHOR_CLIENTS (client processes at
# most, default 32: a few connections each, so that they seldom wait for the interpreter's lock).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_server_anchor f4e2a3fa "${1:-build/src/qev}" "${2:-}"
bench_setup local_server_anchor "${1:-}"
rounds=${ANCHOR_ROUNDS:-3}
seconds=${ANCHOR_SECONDS:-1}
latencySeconds=${ANCHOR_LATENCY_SECONDS:-2}
clients=${ANCHOR_CLIENTS:-32}
previous=${3:-${QEV_BENCH_PREVIOUS_QEV:-}}
if [[ -n "$previous" ]]; then
    if [[ ! -x "$previous" ]]; then
        echo "local_server_anchor: no executable at $previous" >&2
        exit 1
    fi
    previousName=$previous
    previous=$(cd "$(dirname "$previous")" && pwd)/$(basename "$previous")
fi

# Each binary makes its own catalog file: the two may not share a schema.
mkdir -p "$work/project" "$work/anchor"
(
    export OSTREL_LOCAL_FOLDER=$work/project
    bench_catalog vol obj
)
(
    qev=$anchor
    export OSTREL_LOCAL_FOLDER=$work/anchor
    bench_catalog vol obj
)
launch_server "$qev" "$work/project" project
projectUrl=$launched_url
launch_server "$anchor" "$work/anchor" anchor
anchorUrl=$launched_url
previousUrl=""
if [[ -n "$previous" ]]; then
    mkdir -p "$work/previous"
    (
        qev=$previous
        export OSTREL_LOCAL_FOLDER=$work/previous
        bench_catalog vol obj
    )
    launch_server "$previous" "$work/previous" previous
    previousUrl=$launched_url
fi

echo "local_server_anchor: $(uptime)"
echo "   $rounds rounds of $seconds s a rate, the project and $anchorName in turns" \
    "${previous:+(and $previousName for the pieced GETs)}"
PYTHONPATH=$bench_python python3 - "$projectUrl" "$anchorUrl" "$anchorName" "$rounds" "$seconds" "$clients" \
    "$previousUrl" "${previousName:-}" <<'PY'
import os, sys
from local_bench import MiB, KeptConnection, Load, median, overlap_rate, percentile, rate, ratio, write_rows
servers = dict(zip(("project", "anchor"), sys.argv[1:3]))
anchorName, rounds, seconds, clients = sys.argv[3], int(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6])
previousName = sys.argv[8]
if sys.argv[7]:
    servers["previous"] = sys.argv[7]
volatile = "/volatile-blob/v1/catalogs/bench/layers/vol/data"
objects = "/blobstore/v2/catalogs/bench/layers/obj/keys"
block = os.urandom(MiB)
stored = {f"{volatile}/p2": [block, block, block[:1]], f"{volatile}/p8": [block] * 8, f"{volatile}/p64": [block] * 64,
          f"{objects}/k1": [block[:1024]], f"{volatile}/k1": [block[:1024]]}
for url in servers.values():
    connection = KeptConnection(url)
    for path, body in stored.items():
        status, _ = connection.request("PUT", path, body)
        if status != 200:
            raise SystemExit(f"local_server_anchor: the PUT of {path} answered {status}")
    connection.close()

def getter(path):
    size = sum(len(b) for b in stored[path])
    return lambda connection, i: connection.request("GET", path), size

cells = []
# The cells measured on the previous build's server too.
pieced = set()
for path, text in ((f"{volatile}/p2", "2 MiB + 1 B"), (f"{volatile}/p8", "8 MiB"), (f"{volatile}/p64", "64 MiB")):
    for n in (1, 8, 32, 128):
        cells.append((f"pieced volatile GET {text} x {n}", n, *getter(path)))
        pieced.add(cells[-1][0])
for n in (1, 16, 64):
    cells.append((f"GET of a 1 KiB object by key x {n}", n, *getter(f"{objects}/k1")))
# The cells whose request times' tail is reported too.
tails = {"volatile GET 1 KiB x 64"}
cells.append(("volatile GET 1 KiB x 64", 64, *getter(f"{volatile}/k1")))
for n in (8, 32):
    cells.append((f"volatile PUT 1 MiB x {n}", n, lambda connection, i: connection.request(
        "PUT", f"{volatile}/w{i}", [block]), 0))

rows = []
for what, concurrency, send, size in cells:
    names = [name for name in servers if name != "previous" or what in pieced]
    rates = {name: [] for name in names}
    times = {name: [] for name in names}
    for round in range(rounds):
        for name in names[::1 if round % 2 == 0 else -1]:
            records, window = Load(servers[name], send, concurrency, seconds, clients).wait()
            wrong = [record for record in records if record[2] != 200 or record[3] != size]
            if wrong:
                raise SystemExit(f"local_server_anchor: {what} on the {name}'s server: {len(wrong)} of "
                                 f"{len(records)} answers not 200 of {size} bytes, as {wrong[0]}")
            rates[name].append((overlap_rate if size >= 64 * MiB else rate)(records, window))
            times[name] += [end - start for start, end, _, _ in records if window[0] <= start < window[1]]
    project, anchor = median(rates["project"]), median(rates["anchor"])
    unit = "PUT/s" if size == 0 else "GET/s"
    print(f"   {what}: {project:.1f} {unit} ({' '.join(f'{r:.0f}' for r in rates['project'])}), {anchorName} "
          f"{anchor:.1f} ({' '.join(f'{r:.0f}' for r in rates['anchor'])})"
          + (f", {project * size / MiB:.0f} MiB/s against {anchor * size / MiB:.0f}" if size >= MiB else ""))
    rows.append((f"local server {what} keep-alive {unit} (anchor {anchorName})", f"{project:.1f} {unit}",
                 f"{anchor:.1f} {unit}", ratio(project, anchor)))
    if "previous" in names:
        previous = median(rates["previous"])
        print(f"   {what}: {previousName} {previous:.1f} {unit} "
              f"({' '.join(f'{r:.0f}' for r in rates['previous'])})")
        rows.append((f"local server {what} keep-alive {unit} (anchor {previousName})", f"{project:.1f} {unit}",
                     f"{previous:.1f} {unit}", ratio(project, previous)))
    for share, tail in ((0.99, "p99"), (0.999, "p999")) if what in tails else ():
        project, anchor = (percentile(times[name], share) for name in ("project", "anchor"))
        print(f"   {what}: {tail} {project * 1000:.2f} ms, {anchorName} {anchor * 1000:.2f} ms")
        rows.append((f"local server {what} keep-alive {tail} (anchor {anchorName})", f"{project * 1000:.2f} ms",
                     f"{anchor * 1000:.2f} ms", ratio(project, anchor)))
write_rows(rows)
PY

# A second server of each binary on the same folder, for the writer in another process.
launch_server "$qev" "$work/project" project-writer
projectWriterUrl=$launched_url
launch_server "$anchor" "$work/anchor" anchor-writer
anchorWriterUrl=$launched_url
PYTHONPATH=$bench_python python3 - "$projectUrl" "$projectWriterUrl" "$anchorUrl" "$anchorWriterUrl" "$anchorName" \
    "$rounds" "$latencySeconds" <<'PY'
import os, sys, time
from local_bench import MiB, KeptConnection, Load, percentile, ratio, write_rows
servers = {"project": sys.argv[1:3], "anchor": sys.argv[3:5]}
anchorName, rounds, seconds = sys.argv[5], int(sys.argv[6]), float(sys.argv[7])
volatile = "/volatile-blob/v1/catalogs/bench/layers/vol/data"
block = os.urandom(MiB)

def read(connection, i):
    return connection.request("GET", f"{volatile}/p8")

def checked(records, what):
    wrong = [record for record in records if record[2] != 200]
    if wrong:
        raise SystemExit(f"local_server_anchor: {what}: {len(wrong)} of {len(records)} answers not 200, as {wrong[0]}")
    return records

def within(records, window):
    """The times of the requests begun within the window (the load lets those end)."""
    return [end - start for start, end, _, _ in records if window[0] <= start < window[1]]

figures = {name: {"none": [], "writer": [], "delete": [], "writerPuts": 0, "deleteSeconds": []} for name in servers}
for round in range(rounds):
    for name in list(servers)[::1 if round % 2 == 0 else -1]:
        url, writerUrl = servers[name]
        own = figures[name]
        records, window = Load(url, read, 1, seconds, 1).wait()
        own["none"] += within(checked(records, "the reader with no writer"), window)

        # The writer is under way before the reader's window begins.
        writer = Load(writerUrl, lambda connection, i: connection.request("PUT", f"{volatile}/writer", [block] * 256),
                      1, 600, 1, warmup=0)
        records, window = Load(url, read, 1, seconds, 1, warmup=0.6).wait()
        writer.stop()
        puts, _ = writer.wait()
        own["writer"] += within(checked(records, "the reader beside the writer"), window)
        own["writerPuts"] += sum(1 for _, end, _, _ in checked(puts, "the writer") if window[0] <= end <= window[1])

        connection = KeptConnection(url)
        status, _ = connection.request("PUT", f"{volatile}/huge", [block] * 1000)
        if status != 200:
            raise SystemExit(f"local_server_anchor: the PUT of 1000 MiB answered {status}")
        reader = Load(url, read, 1, 600, 1, warmup=0)
        time.sleep(0.4)
        start = time.monotonic()
        status, _ = connection.request("DELETE", f"{volatile}/huge")
        end = time.monotonic()
        time.sleep(0.2)
        reader.stop()
        records, _ = reader.wait()
        connection.close()
        if status != 200:
            raise SystemExit(f"local_server_anchor: the DELETE of 1000 MiB answered {status}")
        own["delete"] += [e - s for s, e, _, _ in checked(records, "the reader beside the DELETE")
                          if s < end and e > start]
        own["deleteSeconds"].append(end - start)

def ms(seconds):
    return f"{seconds * 1000:.1f} ms"

rows = []
cases = (("none", "no writer"), ("writer", "beside a writer in another process"),
         ("delete", "beside a DELETE of 1000 MiB through the same server"))
for name in servers:
    own = figures[name]
    print(f"   {'the project' if name == 'project' else anchorName}: " + "; ".join(
        f"{text}: {len(own[case])} GETs, p50 {ms(percentile(own[case], 0.5))}, p99 {ms(percentile(own[case], 0.99))}"
        for case, text in cases) + f"; {own['writerPuts']} PUTs of 256 MiB of the writer ended within the reader's "
        f"windows; DELETEs in {', '.join(ms(s) for s in own['deleteSeconds'])}")
for case, text in cases:
    for share, what in ((0.5, "p50"), (0.99, "p99")):
        project, anchor = (percentile(figures[name][case], share) for name in servers)
        rows.append((f"local server pieced GET 8 MiB {what}, {text} (anchor {anchorName})", ms(project), ms(anchor),
                     ratio(project, anchor)))
        if case != "none":
            for name in servers:
                mine, none = percentile(figures[name][case], share), percentile(figures[name]["none"], share)
                whose = "local server" if name == "project" else f"local server of {anchorName}"
                rows.append((f"{whose} pieced GET 8 MiB {what}, {text} (anchor no writer)", ms(mine), ms(none),
                             ratio(mine, none)))
project, anchor = (percentile(figures[name]["deleteSeconds"], 0.5) for name in servers)
rows.append((f"local server DELETE of 1000 MiB beside a reader (anchor {anchorName})", ms(project), ms(anchor),
             ratio(project, anchor)))
write_rows(rows)
PY
errors=("$work/project.err" "$work/anchor.err")
[[ -n "$previous" ]] && errors+=("$work/previous.err")
if [[ -n "$(cat "${errors[@]}")" ]]; then
    echo "   the servers' errors (last lines):"
    tail -n 5 "${errors[@]}" | sed 's/^/     /'
fi
echo "local_server_anchor: $(uptime)"
