#!/usr/bin/env bash
# Start-up cost of `qev --help`: median wall time and peak memory. Reported, never asserted.
# Usage: bench/startup.sh [path/to/qev]   (default: build/src/qev)
set -euo pipefail
qev=${1:-build/src/qev}
if [[ ! -x "$qev" ]]; then
    echo "startup: no executable at $qev" >&2
    exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset QEV_OUTPUT QEV_VERBOSE OSTREL_TOKEN

runs=50
echo "== qev --help start-up ($runs runs)"
if command -v hyperfine >/dev/null 2>&1; then
    json="$home/hyperfine.json"
    hyperfine --warmup 5 --runs "$runs" --shell=none --style basic --export-json "$json" "$qev --help" >/dev/null 2>&1
    python3 - "$json" <<'PY'
import json, sys
result = json.load(open(sys.argv[1]))["results"][0]
print(f"median wall: {result['median'] * 1000:.2f} ms (mean {result['mean'] * 1000:.2f} ms, "
      f"min {result['min'] * 1000:.2f} ms, max {result['max'] * 1000:.2f} ms)")
PY
else
    times=()
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$qev" --help >/dev/null
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000 )))
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "median wall: $(awk -v us="$median" 'BEGIN {printf "%.2f", us / 1000}') ms"
fi

if [[ -x /usr/bin/time ]]; then
    peak=$({ /usr/bin/time -f '%M' "$qev" --help >/dev/null; } 2>&1 | tail -n 1)
    echo "peak memory: $(awk -v kb="$peak" 'BEGIN {printf "%.2f", kb / 1024}') MiB"
else
    echo "peak memory: /usr/bin/time not installed"
fi
echo "(aim: median under 5 ms, peak under 10 MiB; reported, not asserted)"
