#!/usr/bin/env bash
# Start-up cost of `qev --help` next to `/bin/true` and a trivial JVM program, measured in the same run: median wall
# time (hyperfine), peak memory (/usr/bin/time -f %M), shared libraries mapped, and how many times faster qev starts
# than the JVM program; then the peak of --help and of a local command split into anonymous and file-backed memory,
# with ratio rows (QEV_BENCH_ROWS). Reported, never asserted.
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

# Peak RSS split into anonymous and file-backed memory: a program stopped as it exits (ptrace), its smaps_rollup read
# then, and the peak from getrusage once it has ended. A local command runs on a catalog of its own.
export OSTREL_LOCAL_FOLDER="$work/local"
"$qev" local catalog create measured Measured --summary s --description d >/dev/null
split=""
if command -v cc >/dev/null 2>&1; then
    cat >"$work/split.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <signal.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
int main(int argc, char** argv) {
    long anonymous = -1, rss = -1;
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        ptrace(PTRACE_TRACEME, 0, 0, 0);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status;
    waitpid(pid, &status, 0);
    ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, 0, 0);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            char path[64], line[256];
            snprintf(path, sizeof path, "/proc/%d/smaps_rollup", pid);
            FILE* rollup = fopen(path, "r");
            while (rollup && fgets(line, sizeof line, rollup)) {
                sscanf(line, "Rss: %ld", &rss);
                sscanf(line, "Anonymous: %ld", &anonymous);
            }
            if (rollup) fclose(rollup);
            signal = 0;
        }
        ptrace(PTRACE_CONT, pid, 0, signal == SIGTRAP ? 0 : signal);
    }
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    printf("%.2f %.2f %.2f\n", usage.ru_maxrss / 1024.0, anonymous / 1024.0, (rss - anonymous) / 1024.0);
    return 0;
}
C
    cc -O2 -o "$work/split" "$work/split.c" && split="$work/split"
fi
declare -A peakOf
echo "== peak RSS at exit, anonymous and file-backed (MiB, median of 5)"
printf '%-24s %10s %10s %12s\n' "program" "peak" "anonymous" "file-backed"
splitNames=("/bin/true" "qev --help" "qev local catalog list")
splitCommands=("/bin/true" "$qev --help" "$qev local catalog list")
for index in "${!splitNames[@]}"; do
    if [[ -z "$split" ]]; then
        # shellcheck disable=SC2086 # the command lines are split on purpose
        peakOf[${splitNames[$index]}]=$(peak ${splitCommands[$index]})
        printf '%-24s %10s %10s %12s\n' "${splitNames[$index]}" "${peakOf[${splitNames[$index]}]}" "n/a" "n/a"
        continue
    fi
    # shellcheck disable=SC2086
    read -r p a f < <(for _ in 1 2 3 4 5; do "$split" ${splitCommands[$index]}; done | sort -n | sed -n 3p)
    peakOf[${splitNames[$index]}]=$p
    printf '%-24s %10s %10s %12s\n' "${splitNames[$index]}" "$p" "$a" "$f"
done
# Ratio rows: qev --help against the bare C program, the local command against qev --help.
row() {
    local ratio
    ratio=$(awk -v p="$2" -v a="$3" 'BEGIN {if (a > 0) printf "%.2fx", p / a; else print "n/a"}')
    echo "$1: $ratio"
    if [[ -n "${QEV_BENCH_ROWS:-}" ]]; then printf '%s\t%s MiB\t%s MiB\t%s\n' "$1" "$2" "$3" "$ratio" >>"$QEV_BENCH_ROWS"; fi
}
row "start-up peak RSS: qev --help / a bare C program" "${peakOf[qev --help]}" "${peakOf[/bin/true]}"
row "start-up peak RSS: qev local catalog list / qev --help" "${peakOf[qev local catalog list]}" \
    "${peakOf[qev --help]}"
# The linker places the functions of cmake/startup-functions.txt first; names the binary no longer has (a renamed
# function, or a static initialiser named after another first function of its unity group) are start-up code spread
# over the whole binary again.
order=cmake/startup-functions.txt
if [[ -f "$order" ]] && command -v nm >/dev/null 2>&1; then
    found=$(nm "$qev" 2>/dev/null | awk '{print $NF}' | sort -u | comm -12 - <(sort -u "$order") | wc -l)
    echo "start-up order: $found of $(wc -l <"$order") listed functions in the binary (scripts/startup-order lists them again)"
fi
echo "(aim: qev --help under 5 ms median and 8 MiB peak, qev local catalog list within 2x its peak, 9x or more faster than the JVM program)"
