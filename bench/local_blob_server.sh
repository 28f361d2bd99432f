#!/usr/bin/env bash
# The blob API of `qev local server` (plain PUT and GET of a body by data handle, on loopback) next to blob-bench's
# in-memory reference blob server, cell by cell in the same run: operations per second, MB/s, p99 latency and the
# server's peak RSS for each blob size and number of connections. The reference server is installed by blob-bench
# with npm when absent; without blob-bench, or when it cannot be installed, the rows are skipped with a line saying
# so. Ratio rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_blob_server.sh [path/to/qev]   (default: build/src/qev)
# Settings: BLOB_BENCH (the blob-bench program; default: shared/tools/blob-bench next to the checkout),
# BLOB_BENCH_DIR (where the reference server is installed; default ${TMPDIR:-/tmp}/qev-blob-bench),
# BLOB_BENCH_SIZES (default 1KiB,1MiB,64MiB), BLOB_BENCH_CONCURRENCY (default 4,16),
# BLOB_BENCH_SECONDS (per PUT and per GET phase, default 5), BLOB_BENCH_PROCS (client processes, default 4).
set -euo pipefail
qev=${1:-build/src/qev}
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x "$qev" ]]; then
    echo "local_blob_server: no executable at $qev" >&2
    exit 1
fi
qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")

tool=${BLOB_BENCH:-}
if [[ -z "$tool" ]]; then
    for candidate in "$here/../../shared/tools/blob-bench" "$here/../../../shared/tools/blob-bench"; do
        if [[ -x "$candidate" ]]; then tool=$candidate; break; fi
    done
fi
if [[ -z "$tool" || ! -x "$tool" ]]; then
    echo "local_blob_server: skipped, no blob-bench program (set BLOB_BENCH)"
    exit 0
fi
reference=${BLOB_BENCH_DIR:-${TMPDIR:-/tmp}/qev-blob-bench}

work=$(mktemp -d "${TMPDIR:-/tmp}/qev-blob-bench.XXXXXX")
server=""
cleanup() {
    if [[ -n "$server" ]]; then
        kill -INT "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home"
export OSTREL_LOCAL_FOLDER="$work/local"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN
mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER"
cd "$work"

# The tool's reference mode is the first mode its usage lists (it names the reference server it starts), and that
# mode's install folder option is "--<mode>-dir".
mode=$("$tool" --help 2>/dev/null | sed -n 's/^usage: [^{]*{\([a-z]*\),.*/\1/p' | head -n 1)
if [[ -z "$mode" ]]; then
    echo "local_blob_server: skipped, blob-bench lists no reference mode"
    exit 0
fi

# A probe that installs the reference server when absent: a failure to install skips the rows.
if ! "$tool" "$mode" "--$mode-dir" "$reference" --sizes 1KiB --concurrency 1 --seconds 0.2 --warmup 0 \
    --calibrate 0 >"$work/probe.log" 2>&1; then
    echo "local_blob_server: skipped, the reference blob server could not be installed or started:"
    tail -n 5 "$work/probe.log" | sed 's/^/   /'
    exit 0
fi

"$qev" local catalog create bench "Bench" --summary s --description d >/dev/null
"$qev" local catalog layer add zri:local:data:::bench blobs Blobs --versioned --summary s --description d \
    --content-type application/octet-stream --partitioning generic >/dev/null

"$qev" local server --offline-mode --port 0 --quiet >"$work/server.out" 2>"$work/server.err" &
server=$!
url=""
for _ in $(seq 200); do
    url=$(head -n 1 "$work/server.out" 2>/dev/null || true)
    [[ -n "$url" ]] && break
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    sleep 0.05
done
if [[ -z "$url" ]]; then
    echo "local_blob_server: the local server did not start" >&2
    cat "$work/server.err" >&2
    exit 1
fi
# The qev process is the server: its RSS is the server's.
blobs="$url/blobstore/v1/catalogs/bench/layers/blobs/data/{name}"
echo "local_blob_server: $(uptime)"
"$tool" pair "$mode" url "--$mode-dir" "$reference" --put-template "$blobs" --get-template "$blobs" \
    --header "Content-Type: application/octet-stream" --label qev --server-pid "$server" \
    --sizes "${BLOB_BENCH_SIZES:-1KiB,1MiB,64MiB}" --concurrency "${BLOB_BENCH_CONCURRENCY:-4,16}" \
    --seconds "${BLOB_BENCH_SECONDS:-5}" --client-procs "${BLOB_BENCH_PROCS:-4}" --json-file "$work/result.json"
echo "local_blob_server: $(uptime)"

python3 - "$work/result.json" <<'PY'
import json, os, sys
result = json.load(open(sys.argv[1]))
rows = os.environ.get("QEV_BENCH_ROWS")
cells = {}
for cell in result["cells"]:
    cells.setdefault((cell["size"], cell["concurrency"]), {})[cell["slot"]] = cell

def size_text(n):
    for unit, scale in (("GiB", 1 << 30), ("MiB", 1 << 20), ("KiB", 1 << 10)):
        if n >= scale and n % scale == 0:
            return f"{n // scale} {unit}"
    return f"{n} B"

out = []
for (size, conc), pair in sorted(cells.items()):
    ref, own = pair.get("A"), pair.get("B")
    if not ref or not own:
        continue
    for phase in ("put", "get"):
        for key, unit in (("ops_per_s", "op/s"), ("MB_per_s", "MB/s"), ("p99_ms", "ms p99")):
            a, b = ref[phase].get(key), own[phase].get(key)
            if a is None or b is None:
                continue
            ratio = f"{b / a:.2f}x" if a else "n/a"
            out.append((f"local blob API {phase.upper()} {size_text(size)} x {conc} {unit} (anchor reference server)",
                        f"{b:.1f} {unit}", f"{a:.1f} {unit}", ratio))
    a, b = ref.get("server_peak_rss_mib"), own.get("server_peak_rss_mib")
    if a is not None and b is not None:
        out.append((f"local blob API {size_text(size)} x {conc} server peak RSS (anchor reference server)",
                    f"{b:.1f} MiB", f"{a:.1f} MiB", f"{b / a:.2f}x" if a else "n/a"))
for row in out:
    print("   " + "  ".join(row))
if rows:
    with open(rows, "a") as f:
        for row in out:
            f.write("\t".join(row) + "\n")
PY
