#!/usr/bin/env bash
# Many slow readers of `qev local server` under a limit of 1024 open files (`ulimit -n 1024` before the server):
# concurrent GETs of a volatile blob, then of an object by key, of the same size, each paced to a rate in one Python
# process (curl's --limit-rate lets a transfer through unpaced now and then). Reported: how many got their whole body
# and how many another status (and which), how long a GET of another small blob took while all of them were held,
# and the server's open descriptors (/proc/PID/fd: sockets, files of the catalogs, other) and threads before, 3 s
# after every request was sent, at their peak, and after. The default run holds 450 readers of 4 MiB at 100 KiB/s
# (about 40 s a blob); the readers are cut at four times that. Reported only, never asserted.
# Usage: bench/local_many_readers.sh [path/to/qev]   (default: build/src/qev)
# Settings: MANY_READERS (default 450), MANY_READERS_MIB (default 4), MANY_READERS_RATE (default 100k: bytes a second
# a reader, with curl's suffixes), MANY_READERS_FD_LIMIT (the server's limit of open files, default 1024).
set -euo pipefail
source "$(dirname "$0")/local_bench.sh"
bench_setup local_many_readers "${1:-}" curl
count=${MANY_READERS:-450}
mib=${MANY_READERS_MIB:-4}
rate=${MANY_READERS_RATE:-100k}
server_fd_limit=${MANY_READERS_FD_LIMIT:-1024}
size=$((mib << 20))
# The readers' process holds a socket each.
ulimit -Sn "$(ulimit -Hn)"
# The readers are cut at four times their expected time.
limit=$(python3 -c "import sys; sys.path.insert(0, '$bench_python'); from local_bench import rate_bytes; \
print(int(4 * $size / rate_bytes('$rate')) + 30)")

bench_catalog vol obj
start_server
head -c "$size" /dev/urandom >"$work/big.bin"
head -c 1024 /dev/urandom >"$work/small.bin"
volatile=$url/volatile-blob/v1/catalogs/bench/layers/vol/data
object=$url/blobstore/v2/catalogs/bench/layers/obj/keys
for target in "$volatile/big" "$object/big" "$volatile/small"; do
    curl -sS --fail --max-time 60 -X PUT -H "Content-Type: application/octet-stream" \
        --data-binary "@$work/$(basename "$target").bin" "$target" >/dev/null
done

# The server's open descriptors: all of them, then its sockets, its files in the catalogs' folder and the rest.
descriptors() {
    ls -l "/proc/$server/fd" 2>/dev/null | awk -v local="$OSTREL_LOCAL_FOLDER/" 'NR > 1 { n++
        if ($NF ~ /^socket:/) s++; else if (index($NF, local) == 1) f++; else o++ }
        END { printf "%d (%d sockets, %d files of the catalogs, %d other)", n, s, f, o }'
}
threads() {
    sed -n 's/^Threads:[[:space:]]*//p' "/proc/$server/status"
}
readers=""
end_readers() {
    [[ -n "$readers" ]] && kill "$readers" 2>/dev/null
    readers=""
}
bench_at_exit+=(end_readers)

echo "local_many_readers: $(uptime)"
fdLimit=$(sed -n 's/^Max open files[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$server/limits")
echo "   server limit of open files $fdLimit, $count readers of $mib MiB at $rate each"
for name in volatile object; do
    base=$volatile
    [[ $name == object ]] && base=$object
    out="$work/$name"
    mkdir -p "$out"
    before="$(descriptors) descriptors, $(threads) threads"
    PYTHONPATH=$bench_python python3 - "$url" "${base#"$url"}/big" "$count" "$rate" "$limit" "$out/connected" \
        >"$out/readers.json" <<'PY' &
import json, sys
from local_bench import paced_readers, rate_bytes
url, path, count, rate, limit, connected = sys.argv[1:7]
print(json.dumps(paced_readers(url, path, int(count), rate_bytes(rate), float(limit), connected)))
PY
    readers=$!
    for _ in $(seq 600); do
        [[ -e "$out/connected" ]] && break
        sleep 0.1
    done
    sleep 3
    during="$(descriptors) descriptors, $(threads) threads"
    small=$(curl -sS --max-time 120 -o /dev/null -w '%{http_code} in %{time_total} s' "$volatile/small" 2>&1 || true)
    # The peak of the descriptors until the readers end (by the limit of time at the latest), sampled every 0.5 s.
    peak=${during%% *}
    while kill -0 "$readers" 2>/dev/null; do
        open=$(ls "/proc/$server/fd" | wc -l)
        ((open > peak)) && peak=$open
        sleep 0.5
    done
    wait "$readers" || true
    readers=""
    sleep 2
    after="$(descriptors) descriptors, $(threads) threads"
    PYTHONPATH=$bench_python python3 - "$out/readers.json" "$size" "$name" "$count" "$mib" <<'PY'
import collections, json, sys
from local_bench import median
results, size, name, count, mib = json.load(open(sys.argv[1])), int(sys.argv[2]), *sys.argv[3:6]
whole = [r for r in results if r[0] == 200 and r[1] == size]
times = sorted(r[3] for r in whole)
print(f"   {name}: {len(whole)} of {count} got their whole body of {mib} MiB"
      + (f", in {times[0]:.1f} s least, {median(times):.1f} s median, {times[-1]:.1f} s most" if times else ""))
others = collections.Counter(f"status {r[0] or 'none'}, {r[1]} of {r[2]} bytes{', ' + r[4] if r[4] else ''}"
                             for r in results if not (r[0] == 200 and r[1] == size))
for text, n in others.most_common(5):
    print(f"     {n} with {text}")
PY
    echo "   $name: a GET of a small blob while they held: $small"
    echo "   $name: server before: $before"
    echo "   $name: 3 s after every request was sent: $during; peak $peak descriptors"
    echo "   $name: 2 s after they ended: $after"
    files=$(ls -l "/proc/$server/fd" |
        awk -v local="$OSTREL_LOCAL_FOLDER/" 'index($NF, local) == 1 { print substr($NF, length(local) + 1) }' |
        sed 's|^\([^/]*\)/.*|\1/*|' | sort | uniq -c | awk '{ printf "%s%d %s", (NR > 1 ? ", " : ""), $1, $2 }')
    echo "   $name: the files of the catalogs the server holds open then: $files"
done
if [[ -s "$work/server.err" ]]; then
    echo "   the server's errors (last lines):"
    tail -n 5 "$work/server.err" | sed 's/^/     /'
fi
echo "local_many_readers: $(uptime)"
