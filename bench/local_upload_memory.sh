#!/usr/bin/env bash
# The memory of `qev local server` around one large upload and its read: a volatile blob (PUT then GET) and an
# object (PUT then GET), each on a fresh server. The server's RSS is sampled from /proc every 10 ms: its idle size
# before, its peak during the PUT and during the GET, and its size 10 s after the GET. Rows (ratio to the payload) go to
# QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_upload_memory.sh [path/to/qev]   (default: build/src/qev)
# Settings: UPLOAD_MEMORY_VOLATILE_MIB (default 300), UPLOAD_MEMORY_OBJECT_MIB (default 60; the object API takes
# at most 64 MiB in one PUT).
set -euo pipefail
qev=${1:-build/src/qev}
if [[ ! -x "$qev" ]]; then
    echo "local_upload_memory: no executable at $qev" >&2
    exit 1
fi
qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")

work=$(mktemp -d "${TMPDIR:-/tmp}/qev-upload-memory.XXXXXX")
server=""
stop_server() {
    if [[ -n "$server" ]]; then
        kill -INT "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=""
    fi
}
trap 'stop_server; rm -rf "$work"' EXIT
export HOME="$work/home"
export OSTREL_LOCAL_FOLDER="$work/local"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN
mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER"
cd "$work"

"$qev" local catalog create bench "Bench" --summary s --description d >/dev/null
"$qev" local catalog layer add zri:local:data:::bench vol Vol --volatile --summary s --description d \
    --content-type application/octet-stream --partitioning generic >/dev/null
"$qev" local catalog layer add zri:local:data:::bench obj Obj --objectstore --summary s --description d >/dev/null

# Starts a server; its URL is the first line of server.out.
start_server() {
    "$qev" local server --offline-mode --port 0 --quiet >"$work/server.out" 2>"$work/server.err" &
    server=$!
    for _ in $(seq 200); do
        if [[ -s "$work/server.out" ]]; then
            return 0
        fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    echo "local_upload_memory: the local server did not start" >&2
    cat "$work/server.err" >&2
    return 1
}

echo "local_upload_memory: $(uptime)"
measure() {  # name, MiB, PUT path, extra header
    local name=$1 mib=$2 path=$3 header=$4 url
    : >"$work/server.out"
    start_server
    url=$(head -n 1 "$work/server.out")
    python3 - "$server" "$url$path" "$mib" "$header" "$name" <<'PY'
import http.client, os, sys, threading, time, urllib.parse
pid, url, mib, header, name = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
size = mib << 20

def rss():
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0

time.sleep(1.0)
idle = rss()
peak = [idle]
running = [True]
def sample():
    while running[0]:
        peak[0] = max(peak[0], rss())
        time.sleep(0.01)
sampler = threading.Thread(target=sample)
sampler.start()

target = urllib.parse.urlsplit(url)
class Body:
    def __init__(self):
        self.left = size
        self.block = os.urandom(1 << 20)
    def read(self, n=-1):
        if self.left <= 0:
            return b""
        take = min(self.left, len(self.block), n if n > 0 else len(self.block))
        self.left -= take
        return self.block[:take]
headers = {"Content-Length": str(size)}
if header:
    key, value = header.split(": ", 1)
    headers[key] = value
connection = http.client.HTTPConnection(target.hostname, target.port, timeout=600)
connection.blocksize = 1 << 20
connection.request("PUT", target.path, body=Body(), headers=headers)
put = connection.getresponse()
put.read()
time.sleep(1.0)  # the memory of the PUT goes back after its answer
putPeak = peak[0]
peak[0] = rss()
connection.request("GET", target.path)
got = connection.getresponse()
received = 0
while True:
    chunk = got.read(1 << 20)
    if not chunk:
        break
    received += len(chunk)
connection.close()
running[0] = False
sampler.join()
if put.status != 200 or got.status != 200 or received != size:
    print(f"local_upload_memory: {name}: PUT {put.status}, GET {got.status}, {received} bytes", file=sys.stderr)
    sys.exit(1)
time.sleep(10.0)
after = rss()
mib = lambda n: n / (1 << 20)
rows = [
    (f"local server {name} PUT {size >> 20} MiB peak RSS above idle (anchor payload)",
     f"{mib(putPeak - idle):.0f} MiB", f"{size >> 20} MiB", f"{(putPeak - idle) / size:.2f}x"),
    (f"local server {name} GET after PUT {size >> 20} MiB peak RSS above idle (anchor payload)",
     f"{mib(peak[0] - idle):.0f} MiB", f"{size >> 20} MiB", f"{(peak[0] - idle) / size:.2f}x"),
    (f"local server {name} {size >> 20} MiB RSS above idle 10 s after (anchor payload)",
     f"{mib(after - idle):.0f} MiB", f"{size >> 20} MiB", f"{(after - idle) / size:.2f}x"),
]
print(f"   {name}: idle {mib(idle):.0f} MiB, PUT peak {mib(putPeak):.0f} MiB, GET peak {mib(peak[0]):.0f} MiB, "
      f"10 s after {mib(after):.0f} MiB")
for row in rows:
    print("   " + "  ".join(row))
out = os.environ.get("QEV_BENCH_ROWS")
if out:
    with open(out, "a") as f:
        for row in rows:
            f.write("\t".join(row) + "\n")
PY
    stop_server
}
measure volatile "${UPLOAD_MEMORY_VOLATILE_MIB:-300}" "/volatile-blob/v1/catalogs/bench/layers/vol/data/h1" ""
measure object "${UPLOAD_MEMORY_OBJECT_MIB:-60}" "/blobstore/v2/catalogs/bench/layers/obj/keys/k1" \
    "Content-Type: application/octet-stream"
echo "local_upload_memory: $(uptime)"
