#!/usr/bin/env bash
# Deletions and overwrites of large blobs in `qev local server` against b42eee30's, in rounds that alternate which of
# the two goes first, each measurement on a fresh server and a fresh folder. On a catalog file: a DELETE of a
# 1000 MiB volatile blob, and a DELETE by key of a 1 GiB object uploaded in parts of 32 MiB, each with its time and the
# bytes the server wrote for it (write_bytes of /proc/PID/io, from before the DELETE until the next 1 KiB PUT and once
# it has stopped growing: retired rows are collected after writes, and the log is folded in the background);
# 16 overwrites of a 64 MiB object and of a 64 MiB volatile blob, with their time and the bytes written per overwrite
# (through a 1 KiB PUT after the last, the same way); the rate of 4000 overwrites of a 1 KiB object, one after another
# (each records the blob it unnames); 8 readers GETting 512 objects of 4 MiB at random over keep-alive
# beside the deletion of their layer through the configuration API, with the slowest GET and the p99 of those that
# overlapped it, the answers by status and the time of the deletion's job. In memory (memory-mode = true): a reader of
# a 1 KiB object of another layer and one of an 8 MiB volatile blob beside, in turn, a DELETE by key of a 1000 MiB
# object of 32 MiB parts, a layer deletion of 1 GiB and a DELETE of a 1000 MiB volatile blob, with each reader's p99
# and slowest GET overlapping it and the deletion's time; and a loop of PUTs of a 256 MiB volatile blob for 10 s beside
# a loop of GETs of an 8 MiB one, with the PUTs' count and median time and the GETs' p99. On a catalog file and in
# memory: PUTs of 8 bytes to a volatile layer one after another, each timed, 20 before and 40 right after the deletion
# of an object layer of 20,000 objects of 1 KiB through the configuration API (whose retired rows are collected after
# it), with the median of those before, the median and the slowest of those after and the time of the deletion's job;
# on a catalog file also the deleted layer's rows of DURABLE_VOLUME_PART left 30 s after the last PUT, with no write
# since (read-only with python's sqlite3; "-" when the file cannot be read beside the server). Figures are the medians
# of the rounds; rows (each against b42eee30's) go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_deletes.sh [path/to/qev] [path/to/anchor/qev]   (default: build/src/qev; the anchor: b42eee30's,
# which bench/anchor_qev.sh builds in the build folder of the qev given, or the one QEV_BENCH_ANCHOR_QEV names)
# Settings: DELETES_ROUNDS (default 3), DELETES_CASES (the measurements to make, default all: blob object
# overwriteObject overwriteBlob overwriteSmall layer memoryKey memoryLayer memoryBlob memoryPuts layerPuts
# memoryLayerPuts), DELETES_QUIET (seconds write_bytes stays the same to count as settled, default 1),
# DELETES_SETTLE_LIMIT (seconds of that wait at most, default 60),
# DELETES_BLOB_MIB (the deleted volatile blobs and the object in memory, default 1000), DELETES_OBJECT_MIB (the deleted
# object on a catalog file, default 1024), DELETES_PART_MIB (default 32), DELETES_OVERWRITE_MIB (default 64),
# DELETES_OVERWRITES (default 16), DELETES_LAYER_OBJECTS (objects of 4 MiB of the deleted layer on a catalog file,
# default 512; in memory half as many), DELETES_READERS (default 8), DELETES_PUT_SECONDS (default 10),
# DELETES_SMALL_OVERWRITES (default 4000), DELETES_PUTS_LAYER_OBJECTS (objects of 1 KiB of the layer deleted before
# the small PUTs, default 20000), DELETES_PUTS_UPLOADERS (connections at once that upload them, default 8),
# DELETES_LEFT_SECONDS (the wait before the deleted layer's rows left are counted, default 30; 0: not counted).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_deletes b42eee30 "${1:-build/src/qev}" "${2:-}"
bench_setup local_deletes "${1:-}"
rounds=${DELETES_ROUNDS:-3}
known="blob object overwriteObject overwriteBlob overwriteSmall layer memoryKey memoryLayer memoryBlob memoryPuts"
known+=" layerPuts memoryLayerPuts"
cases=${DELETES_CASES:-$known}
for one in $cases; do
    if [[ " $known " != *" $one "* ]]; then
        echo "local_deletes: no measurement $one in DELETES_CASES (of: $known)" >&2
        exit 1
    fi
done
layerObjects=${DELETES_LAYER_OBJECTS:-512}
settings=$(printf '{"quiet": %s, "settleLimit": %s, "blobMib": %s, "objectMib": %s, "partMib": %s,
    "overwriteMib": %s, "overwrites": %s, "layerObjects": %s, "memoryLayerObjects": %s, "readers": %s,
    "putSeconds": %s, "smallOverwrites": %s, "putsLayerObjects": %s, "putsUploaders": %s, "leftSeconds": %s}' \
    "${DELETES_QUIET:-1}" "${DELETES_SETTLE_LIMIT:-60}" \
    "${DELETES_BLOB_MIB:-1000}" \
    "${DELETES_OBJECT_MIB:-1024}" "${DELETES_PART_MIB:-32}" "${DELETES_OVERWRITE_MIB:-64}" \
    "${DELETES_OVERWRITES:-16}" "$layerObjects" "$((layerObjects / 2))" "${DELETES_READERS:-8}" \
    "${DELETES_PUT_SECONDS:-10}" "${DELETES_SMALL_OVERWRITES:-4000}" "${DELETES_PUTS_LAYER_OBJECTS:-20000}" \
    "${DELETES_PUTS_UPLOADERS:-8}" "${DELETES_LEFT_SECONDS:-30}")
config=$(memory_config)

# One measurement of a case on the server at URL (PID its process, FOLDER its local folder): its figures, a line of
# JSON, appended to the file named, and a line of text printed.
cat >"$work/measure.py" <<'PY'
import collections, json, os, sqlite3, sys, threading, time
from local_bench import MiB, KeptConnection, Load, json_request, make_catalog, median, percentile, wait_job
from local_bench import settled_writes
case, pid, url, out, name, round = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
s = json.loads(sys.argv[7])
folder = sys.argv[8]
volatile = "/volatile-blob/v1/catalogs/bench/layers/vol/data/"
block = os.urandom(MiB)
small = [block[:1024]]
connection = KeptConnection(url)


def keys(layer):
    return f"/blobstore/v2/catalogs/bench/layers/{layer}/keys/"


def fail(text):
    raise SystemExit(f"local_deletes: {case} on the {name}'s server: {text}")


def blocks(size):
    whole, rest = divmod(size, MiB)
    return [block] * whole + ([block[:rest]] if rest else [])


def send(method, path, body=None, ok=(200,)):
    status, _ = connection.request(method, path, body)
    if status not in ok:
        fail(f"{method} {path} answered {status}")


def settled():
    """write_bytes once it has stayed the same for the quiet time (or at the limit of the wait)."""
    value = settled_writes(pid, s["quiet"], s["settleLimit"])
    # The server may close a connection that waited that long.
    connection.close()
    return value


def upload_in_parts(layer, key, size):
    """A multipart upload of `size` bytes at the key, in parts of partMib, completed; returns the number of parts."""
    _, answer = json_request(url, "POST", keys(layer) + key, '{"contentType": "application/octet-stream"}')
    upload = f"/blobstore/v2/catalogs/bench/layers/{layer}/keysMultipart/{json.loads(answer)['multipartToken']}"
    part, parts = s["partMib"] * MiB, 0
    for offset in range(0, size, part):
        parts += 1
        send("POST", f"{upload}/parts?partNumber={parts}", blocks(min(part, size - offset)))
    json_request(url, "PUT", upload, "{}")
    return parts


def delete_layer(layer):
    _, answer = json_request(url, "DELETE", f"/config/v1/catalogs/zri:local:data:::bench/layers/{layer}")
    wait_job(url, answer, f"the deletion of the layer {layer}", limit=300)


def written_through_next_put(path, ok, nextPath):
    """The DELETE of `path`: its seconds, and the bytes written from before it through a 1 KiB PUT at `nextPath`."""
    before = settled()
    start = time.monotonic()
    send("DELETE", path, ok=ok)
    seconds = time.monotonic() - start
    send("PUT", nextPath, small)
    return {"seconds": seconds, "written": settled() - before}


def overwrites(path):
    body = blocks(s["overwriteMib"] * MiB)
    send("PUT", path, body)
    before = settled()
    start = time.monotonic()
    for _ in range(s["overwrites"]):
        send("PUT", path, body)
    seconds = time.monotonic() - start
    send("PUT", path + "-next", small)
    written = settled() - before
    return {"seconds": seconds, "written": written, "perOverwrite": written / s["overwrites"]}


def beside(readers, deletion):
    """Runs `deletion` while `readers` (a Load of no end) go on; returns its (start, end) and the readers' records."""
    time.sleep(0.5)
    start = time.monotonic()
    deletion()
    end = time.monotonic()
    time.sleep(0.3)
    readers.stop()
    records, _ = readers.wait()
    return start, end, records


def upload_small(layer, count):
    """PUTs `count` objects of 1 KiB at the keys o0, o1, ... of the layer from putsUploaders connections at once."""
    failed = []

    def upload(first):
        own = KeptConnection(url)
        for i in range(first, count, s["putsUploaders"]):
            status, _ = own.request("PUT", f"{keys(layer)}o{i}", small)
            if status != 200:
                failed.append((i, status))
                break
        own.close()

    threads = [threading.Thread(target=upload, args=(first,)) for first in range(s["putsUploaders"])]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failed:
        fail(f"the PUT of the object o{failed[0][0]} answered {failed[0][1]}")


def timed_puts(prefix, count):
    """The seconds of each of `count` PUTs of 8 bytes at new keys of the volatile layer, one after another."""
    times = []
    for i in range(count):
        start = time.monotonic()
        send("PUT", f"{volatile}{prefix}{i}", [b"8 bytes."])
        times.append(time.monotonic() - start)
    return times


def rows_left(layer):
    """The layer's rows of DURABLE_VOLUME_PART in the catalog file, or None when it cannot be read beside the
    server."""
    try:
        with sqlite3.connect(f"file:{folder}/bench.db?mode=ro", uri=True, timeout=10) as catalog:
            counted = catalog.execute('SELECT COUNT(*) FROM "DURABLE_VOLUME_PART" WHERE "LAYER" = ?', (layer,))
            return counted.fetchone()[0]
    except sqlite3.Error:
        return None


def overlapping(records, start, end):
    return [e - b for b, e, _, _ in records if b < end and e > start]


def random_below(n):
    # Each client process draws its own: a generator's state would be the same in every forked one.
    return int.from_bytes(os.urandom(4), "little") % n


figures = {}
if case == "blob":
    send("PUT", volatile + "huge", blocks(s["blobMib"] * MiB))
    figures = written_through_next_put(volatile + "huge", (200,), volatile + "next")
    text = f"DELETE in {figures['seconds'] * 1000:.0f} ms, {figures['written'] / MiB:.1f} MiB written"
elif case == "object":
    parts = upload_in_parts("obj", "huge", s["objectMib"] * MiB)
    figures = written_through_next_put(keys("obj") + "huge", (200, 202, 204), keys("obj") + "next")
    text = f"{parts} parts; DELETE in {figures['seconds'] * 1000:.0f} ms, {figures['written'] / MiB:.1f} MiB written"
elif case in ("overwriteObject", "overwriteBlob"):
    figures = overwrites(keys("obj") + "over" if case == "overwriteObject" else volatile + "over")
    text = (f"{s['overwrites']} overwrites in {figures['seconds'] * 1000:.0f} ms, "
            f"{figures['perOverwrite'] / MiB:.1f} MiB written each")
elif case == "overwriteSmall":
    path = keys("obj") + "small"
    send("PUT", path, small)
    start = time.monotonic()
    for _ in range(s["smallOverwrites"]):
        send("PUT", path, small)
    figures = {"rate": s["smallOverwrites"] / (time.monotonic() - start)}
    text = f"{s['smallOverwrites']} overwrites at {figures['rate']:.0f} PUT/s"
elif case == "layer":
    count = s["layerObjects"]
    for i in range(count):
        send("PUT", f"{keys('obj')}o{i}", blocks(4 * MiB))
    settled()
    readers = Load(url, lambda c, i: c.request("GET", f"{keys('obj')}o{random_below(count)}"), s["readers"], 600,
                   s["readers"], warmup=0)
    start, end, records = beside(readers, lambda: delete_layer("obj"))
    during = [record for record in records if record[0] < end and record[1] > start]
    times = [e - b for b, e, _, _ in during]
    # The answers of 404 once the deletion committed come at once: the p99 is the whole answers'.
    whole = [e - b for b, e, status, _ in during if status == 200]
    statuses = collections.Counter(str(status) for _, _, status, _ in during)
    figures = {"seconds": end - start, "gets": len(times), "p99": percentile(whole, 0.99),
               "slowest": max(times, default=float("nan")), "statuses": dict(statuses)}
    text = (f"layer deleted in {figures['seconds'] * 1000:.0f} ms; {len(times)} GETs overlapped it, slowest "
            f"{figures['slowest'] * 1000:.1f} ms, p99 of the 200 answers {figures['p99'] * 1000:.1f} ms; by status "
            + ", ".join(f"{status}: {n}" for status, n in sorted(statuses.items())))
elif case in ("memoryKey", "memoryLayer", "memoryBlob"):
    make_catalog(url, "bench", [("vol", "volatile", "volatile"), ("obj", "objectstore", "durable"),
                                ("other", "objectstore", "durable")])
    send("PUT", keys("other") + "k1", small)
    send("PUT", volatile + "p8", blocks(8 * MiB))
    if case == "memoryKey":
        upload_in_parts("obj", "huge", s["blobMib"] * MiB)
        deletion = lambda: KeptConnection(url).request("DELETE", keys("obj") + "huge")
    elif case == "memoryLayer":
        for i in range(s["memoryLayerObjects"]):
            send("PUT", f"{keys('obj')}o{i}", blocks(4 * MiB))
        deletion = lambda: delete_layer("obj")
    else:
        send("PUT", volatile + "huge", blocks(s["blobMib"] * MiB))
        deletion = lambda: KeptConnection(url).request("DELETE", volatile + "huge")
    connection.close()
    answers = {}

    def deleted():
        answers["deletion"] = deletion()

    readers = Load(url, lambda c, i: c.request("GET", keys("other") + "k1" if i == 0 else volatile + "p8"), 2, 600, 2,
                   warmup=0)
    start, end, records = beside(readers, deleted)
    if (answers["deletion"] or (200,))[0] not in (200, 202, 204):
        fail(f"the DELETE answered {answers['deletion'][0]}")
    wrong = [record for record in records if record[2] != 200]
    if wrong:
        fail(f"{len(wrong)} of {len(records)} GETs of other keys not answered 200, as {wrong[0]}")
    figures = {"seconds": end - start}
    for size, reader in ((1024, "object"), (8 * MiB, "blob")):
        times = overlapping([record for record in records if record[3] == size], start, end)
        figures[reader] = {"gets": len(times), "p99": percentile(times, 0.99),
                           "slowest": max(times, default=float("nan"))}
    text = f"deletion in {figures['seconds'] * 1000:.0f} ms; " + "; ".join(
        f"{reader} reader: {f['gets']} GETs overlapped it, p99 {f['p99'] * 1000:.1f} ms, slowest "
        f"{f['slowest'] * 1000:.1f} ms" for reader, f in ((r, figures[r]) for r in ("object", "blob")))
elif case == "memoryPuts":
    make_catalog(url, "bench", [("vol", "volatile", "volatile")])
    send("PUT", volatile + "p8", blocks(8 * MiB))
    connection.close()
    body = blocks(256 * MiB)
    writer = Load(url, lambda c, i: c.request("PUT", volatile + "writer", body), 1, s["putSeconds"], 1, warmup=0)
    reader = Load(url, lambda c, i: c.request("GET", volatile + "p8"), 1, s["putSeconds"], 1, warmup=0)
    puts, window = writer.wait()
    gets, _ = reader.wait()
    wrong = [record for record in puts + gets if record[2] != 200]
    if wrong:
        fail(f"{len(wrong)} of {len(puts) + len(gets)} PUTs and GETs not answered 200, as {wrong[0]}")
    done = [e - b for b, e, _, _ in puts if e <= window[1]]
    times = [e - b for b, e, _, _ in gets]
    figures = {"puts": len(done), "putSeconds": median(done), "p99": percentile(times, 0.99), "gets": len(times)}
    text = (f"{len(done)} PUTs of 256 MiB in {s['putSeconds']} s, median {figures['putSeconds'] * 1000:.0f} ms; "
            f"{len(times)} GETs of 8 MiB, p99 {figures['p99'] * 1000:.1f} ms")
elif case in ("layerPuts", "memoryLayerPuts"):
    if case == "memoryLayerPuts":
        make_catalog(url, "bench", [("vol", "volatile", "volatile"), ("obj", "objectstore", "durable")])
    upload_small("obj", s["putsLayerObjects"])
    before = timed_puts("b", 20)
    start = time.monotonic()
    delete_layer("obj")
    seconds = time.monotonic() - start
    after = timed_puts("a", 40)
    figures = {"seconds": seconds, "before": median(before), "after": median(after), "slowest": max(after)}
    text = (f"layer of {s['putsLayerObjects']} objects of 1 KiB deleted in {seconds * 1000:.0f} ms; PUTs of 8 bytes "
            f"before it: median {figures['before'] * 1000:.2f} ms; after it: median {figures['after'] * 1000:.2f} ms, "
            f"slowest {figures['slowest'] * 1000:.2f} ms")
    if case == "layerPuts" and s["leftSeconds"] > 0:
        connection.close()
        time.sleep(s["leftSeconds"])
        figures["left"] = rows_left("obj")
        text += f"; its rows left {s['leftSeconds']} s later: {'-' if figures['left'] is None else figures['left']}"
else:
    fail("no such case")
print(f"   {case}, {name}, round {round}: {text}", flush=True)
with open(out, "a") as f:
    f.write(json.dumps({"case": case, "name": name, **figures}) + "\n")
PY

measure() {  # case name binary round
    local case=$1 name=$2 binary=$3 folder=$work/$2-$1 memory=""
    mkdir -p "$folder"
    if [[ $case == memory* ]]; then
        memory=$config
    else
        (
            qev=$binary
            export OSTREL_LOCAL_FOLDER=$folder
            bench_catalog vol obj
        )
    fi
    launch_server "$binary" "$folder" "$name" "$memory"
    if ! PYTHONPATH=$bench_python python3 "$work/measure.py" "$1" "$launched" "$launched_url" "$work/figures.jsonl" \
        "$name" "$4" "$settings" "$folder"; then
        echo "   the $name's server's errors (last lines):"
        tail -n 5 "$work/$name.err" | sed 's/^/     /'
        exit 1
    fi
    stop_pid "$launched"
    rm -rf "$folder"
}

echo "local_deletes: $(uptime)"
echo "   $rounds rounds, the project and $anchorName in turns, a fresh server each"
for case in $cases; do
    for ((round = 1; round <= rounds; round++)); do
        if ((round % 2 == 1)); then
            measure "$case" project "$qev" "$round"
            measure "$case" anchor "$anchor" "$round"
        else
            measure "$case" anchor "$anchor" "$round"
            measure "$case" project "$qev" "$round"
        fi
    done
done

PYTHONPATH=$bench_python python3 - "$work/figures.jsonl" "$anchorName" "$settings" <<'PY'
import collections, json, sys
from local_bench import MiB, median, ratio, write_rows
anchorName, s = sys.argv[2], json.loads(sys.argv[3])
measured = collections.defaultdict(list)
for line in open(sys.argv[1]):
    figures = json.loads(line)
    measured[figures["case"], figures["name"]].append(figures)


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def mibs(n):
    return f"{n / MiB:.1f} MiB"


rows = []


def row(case, what, field, text):
    """The medians of the rounds of a figure (a function of one measurement's figures) of both binaries."""
    if not measured[case, "project"]:
        return
    project, anchor = (median([field(figures) for figures in measured[case, name]]) for name in ("project", "anchor"))
    rows.append((f"local server {what} (anchor {anchorName})", text(project), text(anchor), ratio(project, anchor)))


blob, obj, part = f"{s['blobMib']} MiB", f"{s['objectMib']} MiB", f"{s['partMib']} MiB"
over, n = f"{s['overwriteMib']} MiB", s["overwrites"]
row("blob", f"DELETE of a {blob} volatile blob time", lambda f: f["seconds"], ms)
row("blob", f"DELETE of a {blob} volatile blob bytes written through the next 1 KiB PUT", lambda f: f["written"], mibs)
row("object", f"DELETE by key of a {obj} object of {part} parts time", lambda f: f["seconds"], ms)
row("object", f"DELETE by key of a {obj} object of {part} parts bytes written through the next 1 KiB PUT",
    lambda f: f["written"], mibs)
for case, what in (("overwriteObject", "object"), ("overwriteBlob", "volatile blob")):
    row(case, f"overwrite of a {over} {what} bytes written each ({n} overwrites)", lambda f: f["perOverwrite"], mibs)
    row(case, f"{n} overwrites of a {over} {what} time", lambda f: f["seconds"], ms)
row("overwriteSmall", "overwrites of a 1 KiB object one after another PUT/s", lambda f: f["rate"],
    lambda r: f"{r:.0f} PUT/s")
layer = f"{s['layerObjects'] * 4} MiB ({s['layerObjects']} objects of 4 MiB)"
readers = f"GETs of its objects x {s['readers']}"
row("layer", f"{readers} beside a layer delete of {layer} slowest", lambda f: f["slowest"], ms)
row("layer", f"{readers} beside a layer delete of {layer} p99 of the 200 answers", lambda f: f["p99"], ms)
row("layer", f"layer delete of {layer} beside {readers} time", lambda f: f["seconds"], ms)
if measured["layer", "project"]:
    statuses = sorted({status for name in ("project", "anchor") for f in measured["layer", name] for status in f["statuses"]})
    project, anchor = ("; ".join(f"{status}: {median([f['statuses'].get(status, 0) for f in measured['layer', name]]):.0f}"
                                 for status in statuses) for name in ("project", "anchor"))
    rows.append((f"local server {readers} overlapping a layer delete of {layer} by status (anchor {anchorName})",
                 project, anchor, "-"))
for case, what in (("memoryKey", f"a DELETE by key of a {blob} object of {part} parts"),
                   ("memoryLayer", f"a layer delete of {s['memoryLayerObjects'] * 4} MiB"),
                   ("memoryBlob", f"a DELETE of a {blob} volatile blob")):
    for reader, text in (("object", "GET of a 1 KiB object of another layer"), ("blob", "GET of an 8 MiB volatile blob")):
        for figure in ("p99", "slowest"):
            row(case, f"memory mode {text} beside {what} {figure}", lambda f: f[reader][figure], ms)
    row(case, f"memory mode {what} beside GETs of other keys time", lambda f: f["seconds"], ms)
puts, gets = f"PUTs of a 256 MiB volatile blob for {s['putSeconds']} s", "GETs of an 8 MiB volatile blob"
row("memoryPuts", f"memory mode {puts} beside {gets} count", lambda f: f["puts"], lambda v: f"{v:.0f} PUTs")
row("memoryPuts", f"memory mode {puts} beside {gets} median PUT", lambda f: f["putSeconds"], ms)
row("memoryPuts", f"memory mode {gets} beside {puts} p99", lambda f: f["p99"], ms)
small = "PUTs of 8 bytes to a volatile layer one after another"
deleted = f"a layer delete of {s['putsLayerObjects']} objects of 1 KiB"
for case, mode in (("layerPuts", ""), ("memoryLayerPuts", "memory mode ")):
    for when, figure, field in (("after", "median", "after"), ("after", "slowest", "slowest"),
                                ("before", "median", "before")):
        row(case, f"{mode}{small} {when} {deleted} {figure}", lambda f: f[field], lambda v: f"{v * 1000:.2f} ms")
    row(case, f"{mode}{deleted} job time", lambda f: f["seconds"], ms)
if all(f.get("left") is not None for name in ("project", "anchor") for f in measured["layerPuts", name]):
    row("layerPuts", f"rows of a deleted layer of {s['putsLayerObjects']} objects of 1 KiB left {s['leftSeconds']} s "
        "after the last write", lambda f: f["left"], lambda v: f"{v:.0f} rows")
write_rows(rows)
PY
echo "local_deletes: $(uptime)"
