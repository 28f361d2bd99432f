#!/usr/bin/env bash
# Start-up cost of the Windows build under wine: `qev.exe --help` next to a hello-world program built by the same
# toolchain (MinGW-w64, static, C++ streams), both run under wine in the same run and the same wine prefix. Prints
# each median wall time (hyperfine), the ratio qev.exe / hello.exe and the size of qev.exe; appends the ratio row to
# QEV_BENCH_ROWS when that is set. Reported, never asserted.
# Usage: bench/windows_startup.sh [path/to/qev.exe]   (default: build-win/src/qev.exe)
set -euo pipefail
qev=$(realpath "${1:-build-win/src/qev.exe}")
if [[ ! -f "$qev" ]]; then
    echo "windows-startup: no executable at $qev (make windows)" >&2
    exit 1
fi
command -v hyperfine >/dev/null 2>&1 || { echo "windows-startup: hyperfine is not installed" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/qev-windows/wine}
# The prefix of scripts/windows-test, under its lock: the server that this run ends at its end is the prefix's.
source "$(dirname "$0")/../scripts/wine-prefix-lock"
wine_prefix_lock windows-startup "$0" "$@"
work=$(mktemp -d)
export WINEDEBUG=${WINEDEBUG:--all}
export USERPROFILE="Z:${work//\//\\}"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN
mkdir -p "$WINEPREFIX"
# One wine server for every run: the timed runs start programs, not the server or the prefix.
wineserver -p 60 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine cmd /c exit 0 >/dev/null 2>&1 || true

cat >"$work/hello.cpp" <<'CPP'
#include <iostream>
int main() {
    std::cout << "Hello\n";
}
CPP
x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/hello.exe" "$work/hello.cpp"

runs=${STARTUP_RUNS:-30}
json=$work/hyperfine.json
hyperfine --warmup 3 --runs "$runs" --shell=none --style none --export-json "$json" \
    "wine $work/hello.exe" "wine $qev --help" >/dev/null 2>&1
read -r hello qev_ms < <(python3 - "$json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print(" ".join(f"{r['median'] * 1000:.1f}" for r in results))
PY
)
ratio=$(awk -v q="$qev_ms" -v h="$hello" 'BEGIN {printf "%.2f", q / h}')
size=$(stat -c %s "$qev")
hello_size=$(stat -c %s "$work/hello.exe")
echo "== Windows start-up under wine, $runs runs each (median wall via hyperfine)"
printf '%-16s %10s %14s\n' program "median ms" "size bytes"
printf '%-16s %10s %14s\n' "hello.exe" "$hello" "$hello_size"
printf '%-16s %10s %14s\n' "qev.exe --help" "$qev_ms" "$size"
echo "qev.exe / hello.exe: ${ratio}x; qev.exe is $(awk -v s="$size" 'BEGIN {printf "%.1f", s / 1048576}') MiB"
if [[ -n ${QEV_BENCH_ROWS:-} ]]; then
    printf 'wine: qev.exe --help / hello.exe\t%s ms\t%s ms\t%s\n' "$qev_ms" "$hello" "$ratio" >>"$QEV_BENCH_ROWS"
fi
