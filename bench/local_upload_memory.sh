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
measure() {  # name, MiB, PUT path, extra header, framing (length or chunked)
    local name=$1 mib=$2 path=$3 header=$4 framing=$5 url
    : >"$work/server.out"
    start_server
    url=$(head -n 1 "$work/server.out")
    python3 - "$server" "$url$path" "$mib" "$header" "$name" "$framing" <<'PY'
import http.client, os, socket, sys, threading, time, urllib.parse
pid, url, mib, header, name, framing = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6]
size = mib << 20

def rss(field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return 0

time.sleep(1.0)
idle = rss()
idleAnon = rss("RssAnon")
peak = [idle]
peakAnon = [idleAnon]  # anonymous memory alone: pages of the catalog file mapped for reading are file-backed
running = [True]
def sample():
    while running[0]:
        peak[0] = max(peak[0], rss())
        peakAnon[0] = max(peakAnon[0], rss("RssAnon"))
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
    def __iter__(self):  # a chunked body: one chunk of 1 MiB at a time
        while True:
            block = self.read(1 << 20)
            if not block:
                return
            yield block
headers = {"Content-Length": str(size)} if framing == "length" else {}
if header:
    key, value = header.split(": ", 1)
    headers[key] = value
connection = http.client.HTTPConnection(target.hostname, target.port, timeout=600)
connection.blocksize = 1 << 20
body = Body()
connection.request("PUT", target.path, body=body if framing == "length" else iter(body), headers=headers,
                   encode_chunked=framing != "length")
put = connection.getresponse()
put.read()
time.sleep(1.0)  # the memory of the PUT goes back after its answer
putPeak = peak[0]
putPeakAnon = peakAnon[0]
peak[0] = rss()
peakAnon[0] = rss("RssAnon")
connection.request("GET", target.path)
got = connection.getresponse()
received = 0
while True:
    chunk = got.read(1 << 20)
    if not chunk:
        break
    received += len(chunk)
connection.close()
time.sleep(1.0)
getPeak = peak[0]
# Four slow readers: each takes the head and 64 KiB, then holds its GET open without reading for 3 s.
readersIdle = rss()
readersIdleAnon = rss("RssAnon")
peak[0] = readersIdle
peakAnon[0] = readersIdleAnon
readers = []
for _ in range(4):
    reader = socket.create_connection((target.hostname, target.port), timeout=60)
    reader.sendall(f"GET {target.path} HTTP/1.1\r\nHost: {target.hostname}\r\n\r\n".encode())
    readers.append(reader)
for reader in readers:
    taken = 0
    while taken < 65536:
        data = reader.recv(65536)
        if not data:
            break
        taken += len(data)
time.sleep(3.0)
readersPeak = peak[0]
readersPeakAnon = peakAnon[0]
for reader in readers:
    reader.close()
running[0] = False
sampler.join()
if put.status != 200 or got.status != 200 or received != size:
    print(f"local_upload_memory: {name}: PUT {put.status}, GET {got.status}, {received} bytes", file=sys.stderr)
    sys.exit(1)
time.sleep(10.0)
after = rss()
mib = lambda n: n / (1 << 20)
rows = [
    (f"local server {name} PUT {size >> 20} MiB ({framing}) peak RSS above idle (anchor payload)",
     f"{mib(putPeak - idle):.0f} MiB", f"{size >> 20} MiB", f"{(putPeak - idle) / size:.2f}x"),
    (f"local server {name} GET after PUT {size >> 20} MiB ({framing}) peak RSS above idle (anchor payload)",
     f"{mib(getPeak - idle):.0f} MiB", f"{size >> 20} MiB", f"{(getPeak - idle) / size:.2f}x"),
    (f"local server {name} PUT {size >> 20} MiB ({framing}) peak anonymous memory above idle (anchor payload)",
     f"{mib(putPeakAnon - idleAnon):.0f} MiB", f"{size >> 20} MiB", f"{(putPeakAnon - idleAnon) / size:.2f}x"),
    (f"local server {name} four slow readers of {size >> 20} MiB peak RSS added (anchor payload)",
     f"{mib(readersPeak - readersIdle):.0f} MiB", f"{size >> 20} MiB", f"{(readersPeak - readersIdle) / size:.2f}x"),
    (f"local server {name} four slow readers of {size >> 20} MiB peak anonymous memory added (anchor payload)",
     f"{mib(readersPeakAnon - readersIdleAnon):.0f} MiB", f"{size >> 20} MiB",
     f"{(readersPeakAnon - readersIdleAnon) / size:.2f}x"),
    (f"local server {name} {size >> 20} MiB RSS above idle 10 s after (anchor payload)",
     f"{mib(after - idle):.0f} MiB", f"{size >> 20} MiB", f"{(after - idle) / size:.2f}x"),
]
print(f"   {name} ({framing}): idle {mib(idle):.0f} MiB, PUT peak {mib(putPeak):.0f} MiB, GET peak {mib(getPeak):.0f} MiB, "
      f"four slow readers peak {mib(readersPeak):.0f} MiB over {mib(readersIdle):.0f} MiB, 10 s after {mib(after):.0f} MiB")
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
# A handle and a key of each framing's own: a write that replaces a large blob reads the pages it frees through the
# file's mapping, which is not the upload's memory.
for framing in length chunked; do
    measure volatile "${UPLOAD_MEMORY_VOLATILE_MIB:-300}" "/volatile-blob/v1/catalogs/bench/layers/vol/data/$framing" "" \
        "$framing"
    measure object "${UPLOAD_MEMORY_OBJECT_MIB:-60}" "/blobstore/v2/catalogs/bench/layers/obj/keys/$framing" \
        "Content-Type: application/octet-stream" "$framing"
done
echo "local_upload_memory: $(uptime)"
