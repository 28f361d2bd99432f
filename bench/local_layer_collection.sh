#!/usr/bin/env bash
# A server's collection of a deleted layer, against 7dcb13ee's in the same run (and a second anchor when one is
# given): on a fresh copy of a catalog file whose object store layer "obj" holds LAYER_COLLECTION_OBJECTS objects, each
# with a blob of one part of 64 bytes (written by the sqlite3 shell), beside an empty object store layer "other",
# `qev local server --offline-mode` deletes "obj" through the configuration API (once the server's writes at its
# start have settled), and the layer's rows of DURABLE_VOLUME_PART are counted with `sqlite3 -readonly` every
# LAYER_COLLECTION_POLL seconds until none is left (at most LAYER_COLLECTION_LIMIT seconds, then what is left is
# told). Rows: the seconds from just before the DELETE until the poll that found none (to that poll's step), the bytes
# the server sent to storage meanwhile (write_bytes of /proc/PID/io, read before and after), those bytes over the
# size of the catalog file, and the parts left at the end of the wait. Then, each on a server of its own on a fresh
# copy: the same collection while LAYER_COLLECTION_WRITERS clients PUT objects of LAYER_COLLECTION_PUT_KIB KiB at new
# keys of "other" one after another, each over a keep-alive connection, with their PUTs a second and p99 from the
# DELETE until the parts are gone; and the same load with no layer deleted, for as long as that collection took (2 s
# at least), with its PUTs a second and p99; last, the first rate over the second. The writers grow the catalog file
# by what they PUT (some 300 MB a second here: about 40 GB for each of these two servers at the default sizes, each
# folder removed before the next): they stop early, and say so, once the file system has less than
# LAYER_COLLECTION_MIN_FREE_GIB free, their figures then of the time until that stop. The median of the runs of each
# binary, in turns that rotate which goes first. The ratio rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_layer_collection.sh [path/to/qev] [path/to/anchor/qev] [path/to/second/anchor/qev]
# (default: build/src/qev; the anchor: 7dcb13ee's, which bench/anchor_qev.sh builds in the build folder of the qev
# given, or the one QEV_BENCH_ANCHOR_QEV names, also when the argument is ""; the second anchor: none, or the one
# QEV_BENCH_SECOND_ANCHOR_QEV names)
# Settings: LAYER_COLLECTION_OBJECTS (default 300000), LAYER_COLLECTION_RUNS (runs of each binary, default 1),
# LAYER_COLLECTION_LIMIT (default 600), LAYER_COLLECTION_POLL (default 1, at least 1), LAYER_COLLECTION_WRITERS
# (default 2), LAYER_COLLECTION_PUT_KIB (default 64), LAYER_COLLECTION_MIN_FREE_GIB (default 10).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_anchor local_layer_collection 7dcb13ee "${1:-build/src/qev}" "${2:-}"
bench_second_anchor local_layer_collection "${3:-}"
bench_setup local_layer_collection "${1:-}" sqlite3 python3
objects=${LAYER_COLLECTION_OBJECTS:-300000}
runs=${LAYER_COLLECTION_RUNS:-1}
writers=${LAYER_COLLECTION_WRITERS:-2}
putKib=${LAYER_COLLECTION_PUT_KIB:-64}
settings=$(printf '{"limit": %s, "poll": %s, "writers": %s, "putKib": %s, "minFreeGib": %s}' \
    "${LAYER_COLLECTION_LIMIT:-600}" "$(awk -v p="${LAYER_COLLECTION_POLL:-1}" 'BEGIN {print (p < 1 ? 1 : p)}')" \
    "$writers" "$putKib" "${LAYER_COLLECTION_MIN_FREE_GIB:-10}")
template=$work/template.db

# One measurement on the server at URL (PID its process, FOLDER its local folder), after its start's writes settled:
#   collect 0|1       the deletion of "obj" and its collection, beside the writers when 1: "SECONDS MIB_WRITTEN
#                     PARTS_LEFT JOB_SECONDS PUTS_A_SECOND P99_MS FAILED_PUTS" (the last three "-" with no writer;
#                     PARTS_LEFT -1 when the file could not be read)
#   load SECONDS      the writers for SECONDS, no layer deleted: "PUTS_A_SECOND P99_MS FAILED_PUTS"
cat >"$work/measure.py" <<'PY'
import itertools, json, os, subprocess, sys, time
from local_bench import MiB, Load, answered, json_request, percentile, rate, settled_writes, wait_job, write_bytes
mode, pid, url, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
s, argument = json.loads(sys.argv[5]), float(sys.argv[6])
catalog = "zri:local:data:::bench"
answered(url, f"/config/v1/catalogs/{catalog}", time.monotonic() + 300, "the local server")
settled_writes(pid, 1.0, 60.0)
body = [os.urandom(s["putKib"] * 1024)]
numbers = itertools.count()


def put(connection, i):
    return connection.request("PUT", f"/blobstore/v2/catalogs/bench/layers/other/keys/w{i}-{next(numbers)}", body)


def writers(seconds):
    """The writers' Load, once its warm-up is over."""
    load = Load(url, put, s["writers"], seconds, s["writers"], warmup=0.5)
    time.sleep(max(0.0, load.window[0] - time.monotonic()))
    return load


def puts(load, window):
    """"RATE P99_MS FAILED" of the PUTs of the load, once it ended, in the window: those that ended in it a second, the
    p99 of those that began in it, and the answers other than 200."""
    records, _ = load.wait()
    began = [record for record in records if window[0] <= record[0] <= window[1]]
    failed = sum(1 for record in began if record[2] != 200)
    return f"{rate(records, window):.1f} {percentile([e - b for b, e, _, _ in began], 0.99) * 1000:.2f} {failed}"


def stopped_for_room(load, begun):
    """Stops the writers when the file system has less than minFreeGib free, saying so; returns the time of the stop,
    or None."""
    room = os.statvfs(folder)
    if room.f_bavail * room.f_frsize >= s["minFreeGib"] << 30:
        return None
    load.stop()
    print(f"   the writers stopped {time.monotonic() - begun:.0f} s in: less than {s['minFreeGib']} GiB free",
          file=sys.stderr)
    return time.monotonic()


def left():
    """The rows of "obj" in DURABLE_VOLUME_PART, read beside the server; None when the file could not be read."""
    counted = subprocess.run(["sqlite3", "-readonly", "-cmd", ".timeout 5000", f"{folder}/bench.db",
                              "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'obj'"],
                             capture_output=True, text=True)
    return int(counted.stdout) if counted.returncode == 0 and counted.stdout.strip() else None


if mode == "load":
    load = writers(max(2.0, argument))
    end = None
    while end is None and time.monotonic() < load.window[1]:
        time.sleep(min(1.0, max(0.0, load.window[1] - time.monotonic())))
        end = stopped_for_room(load, load.window[0])
    print(puts(load, (load.window[0], end or load.window[1])))
    sys.exit(0)
load = writers(s["limit"] + 60) if argument else None
cut = None
before = write_bytes(pid)
start = time.monotonic()
_, answer = json_request(url, "DELETE", f"/config/v1/catalogs/{catalog}/layers/obj")
wait_job(url, answer, "the deletion of the layer obj", limit=s["limit"], every=0.05)
job = time.monotonic() - start
parts = left()
while parts != 0 and time.monotonic() - start < s["limit"]:
    time.sleep(s["poll"])
    if load and cut is None:
        cut = stopped_for_room(load, start)
    parts = left()
end = time.monotonic()
written = write_bytes(pid) - before
if load:
    load.stop()
if parts != 0:
    print(f"   the parts of the deleted layer not all gone after {s['limit']} s: "
          f"{'unread' if parts is None else parts} left", file=sys.stderr)
figures = f"{end - start:.2f} {written / MiB:.1f} {-1 if parts is None else parts} {job:.2f}"
print(f"{figures} {puts(load, (start, cut or end)) if load else '- - -'}")
PY

# "FIGURES..." of one measurement (MODE ARGUMENT, as measure.py takes them) of BINARY's server on a fresh copy of the
# template.
on_server() {
    local figures
    fresh_folder "$template"
    launch_server "$1" "$work/run" server || return 1
    if ! figures=$(PYTHONPATH=$bench_python python3 "$work/measure.py" "$2" "$launched" "$launched_url" "$work/run" \
        "$settings" "$3"); then
        echo "   the server's errors (last lines):" >&2
        tail -n 5 "$work/server.err" | sed 's/^/     /' >&2
        return 1
    fi
    stop_pid "$launched"
    echo "$figures"
}

# The figures of a turn of BINARY, in a line: 1 seconds, 2 MiB written, 3 parts left, 4 the job's seconds, 5 bytes
# written over the file's size (of the collection with no writer); 6 seconds, 7 PUTs a second, 8 p99 ms, 9 failed
# PUTs, 10 parts left (of the collection beside the writers); 11 PUTs a second, 12 p99 ms, 13 failed PUTs (with no
# collection); 14 the rate beside the collection over the rate with none.
collected() {
    local alone beside none
    alone=$(on_server "$1" collect 0) || return 1
    beside=$(on_server "$1" collect 1) || return 1
    none=$(on_server "$1" load "${beside%% *}") || return 1
    awk -v a="$alone" -v b="$beside" -v n="$none" -v size="$(stat -c %s "$template")" 'BEGIN {
        split(a, A, " "); split(b, B, " "); split(n, N, " ")
        printf "%s %s %s %s %.2f %s %s %s %s %s %s %s %s %.2f\n", A[1], A[2], A[3], A[4], A[2] * 1048576 / size,
            B[1], B[5], B[6], B[7], B[3], N[1], N[2], N[3], (N[1] > 0 ? B[5] / N[1] : 0)}'
}

echo "local_layer_collection: $(uptime)"
object_catalog "$template" obj "$objects" other
size=$(awk -v b="$(stat -c %s "$template")" 'BEGIN {printf "%.1f", b / 1048576}')
in_turns "$runs" collected
for name in $(turn_names); do
    echo "   $name, a layer of $objects objects in a file of $size MiB: collected in s $(turns_figures "$name" 1)" \
        "(the DELETE's job $(turns_figures "$name" 4)), MiB written $(turns_figures "$name" 2), parts left" \
        "$(turns_figures "$name" 3); beside the writers: collected in s $(turns_figures "$name" 6), parts left" \
        "$(turns_figures "$name" 10), PUT/s $(turns_figures "$name" 7), p99 ms $(turns_figures "$name" 8), failed" \
        "$(turns_figures "$name" 9); no collection: PUT/s $(turns_figures "$name" 11), p99 ms" \
        "$(turns_figures "$name" 12), failed $(turns_figures "$name" 13)"
done
what="local server collection of a deleted layer of $objects objects"
turns_row "$what, from the DELETE until its parts are gone" 1 s
turns_row "bytes written by the $what" 2 MiB
turns_row "bytes written by the $what over the file's $size MiB" 5 x
turns_row "parts left at the end of the wait for the $what" 3 parts
load="PUTs of $putKib KiB x $writers to another layer"
turns_row "$load beside the $what" 7 PUT/s
turns_row "$load beside the $what p99" 8 ms
turns_row "$load, no collection" 11 PUT/s
turns_row "$load, no collection p99" 12 ms
turns_row "$load beside the $what over the rate with none" 14 x
echo "local_layer_collection: $(uptime)"
