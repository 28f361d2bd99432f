#!/usr/bin/env bash
# Start-up cost of `qev --help` next to `/bin/true` and a trivial JVM program, measured in the same run: median wall
# time (hyperfine), peak memory (/usr/bin/time -f %M), shared libraries mapped, and how many times faster qev starts
# than the JVM program. Reported, never asserted.
# Usage: bench/startup.sh [path/to/qev]   (default: build/src/qev)
set -euo pipefail
qev=${1:-build/src/qev}
if [[ ! -x "$qev" ]]; then
    echo "startup: no executable at $qev" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN

# The trivial JVM program, compiled into the temporary folder.
java=""
if command -v javac >/dev/null 2>&1 && command -v java >/dev/null 2>&1; then
    cat >"$work/Hello.java" <<'JAVA'
public class Hello {
    public static void main(String[] args) {
        System.out.println("Hello");
    }
}
JAVA
    javac -d "$work" "$work/Hello.java"
    java="java -cp $work Hello"
fi

runs=${STARTUP_RUNS:-50}
names=("/bin/true" "qev --help")
commands=("/bin/true" "$qev --help")
if [[ -n "$java" ]]; then
    names+=("java Hello")
    commands+=("$java")
fi

# Median wall time in milliseconds of each command.
declare -A median
if command -v hyperfine >/dev/null 2>&1; then
    json="$work/hyperfine.json"
    hyperfine --warmup 5 --runs "$runs" --shell=none --style none --export-json "$json" "${commands[@]}" >/dev/null 2>&1
    while IFS=$'\t' read -r index ms; do
        median[${names[$index]}]=$ms
    done < <(python3 - "$json" <<'PY'
import json, sys
for index, result in enumerate(json.load(open(sys.argv[1]))["results"]):
    print(f"{index}\t{result['median'] * 1000:.2f}")
PY
)
else
    for index in "${!commands[@]}"; do
        times=()
        for _ in $(seq "$runs"); do
            start=$(date +%s%N)
            ${commands[$index]} >/dev/null
            end=$(date +%s%N)
            times+=($(((end - start) / 1000)))
        done
        us=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
        median[${names[$index]}]=$(awk -v us="$us" 'BEGIN {printf "%.2f", us / 1000}')
    done
fi

# Peak resident memory in MiB.
peak() {
    if [[ -x /usr/bin/time ]]; then
        local kb
        kb=$({ /usr/bin/time -f '%M' "$@" >/dev/null; } 2>&1 | tail -n 1)
        awk -v kb="$kb" 'BEGIN {printf "%.2f", kb / 1024}'
    else
        echo "n/a"
    fi
}

# Shared libraries the dynamic loader maps for the run (the JVM maps more later through its own loading).
libraries() {
    LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true
}

echo "== start-up, $runs runs each (median wall via hyperfine, peak RSS via /usr/bin/time)"
printf '%-12s %12s %12s %12s\n' "program" "median ms" "peak MiB" "libraries"
for index in "${!commands[@]}"; do
    # shellcheck disable=SC2086 # the command lines are split on purpose
    printf '%-12s %12s %12s %12s\n' "${names[$index]}" "${median[${names[$index]}]}" \
        "$(peak ${commands[$index]})" "$(libraries ${commands[$index]})"
done
if [[ -n "$java" ]]; then
    awk -v j="${median[java Hello]}" -v q="${median[qev --help]}" \
        'BEGIN {if (q > 0) printf "JVM / qev: %.1fx\n", j / q}'
else
    echo "JVM / qev: no JDK found"
fi
echo "libcurl mapped by qev --help: $(LD_DEBUG=libs "$qev" --help 2>&1 >/dev/null | grep -c 'calling init:.*libcurl' || true)"
# The linker places the functions of cmake/startup-functions.txt first; names the binary no longer has (a renamed
# function, or a static initialiser named after another first function of its unity group) are start-up code spread
# over the whole binary again.
order=cmake/startup-functions.txt
if [[ -f "$order" ]] && command -v nm >/dev/null 2>&1; then
    found=$(nm "$qev" 2>/dev/null | awk '{print $NF}' | sort -u | comm -12 - <(sort -u "$order") | wc -l)
    echo "start-up order: $found of $(wc -l <"$order") listed functions in the binary (scripts/startup-order lists them again)"
fi
echo "(aim: qev --help under 5 ms median and 10 MiB peak on an idle machine, 9x or more faster than the JVM program)"
