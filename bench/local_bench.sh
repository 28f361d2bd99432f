# Sourced by the benchmark scripts that drive `qev local server`.
#   bench_setup NAME [path/to/qev] [program...]
#                                   checks the executable ($qev, made absolute) and the programs named, makes the
#                                   work folder ($work) with a home and a local folder of its own, goes there, and
#                                   at exit stops the server, runs the commands added to $bench_at_exit and removes
#                                   the folder
#   bench_catalog LAYER...          makes the catalog file of "bench" with the layers named: vol (volatile), obj
#                                   (object store)
#   start_server [config]           starts `qev local server --offline-mode` on a free port, with the application
#                                   configuration file given (QEV_CONFIG) if any and, when $server_fd_limit is set,
#                                   that limit of open files: $server is its pid, $url its URL
#   stop_server                     ends it (SIGINT) and waits for it
#   launch_server BINARY FOLDER NAME [config]
#                                   the same for BINARY's server on the local folder FOLDER, its output in
#                                   $work/NAME.out and NAME.err: $launched is its pid, $launched_url its URL; it is
#                                   ended at exit, or before by stop_pid
#   stop_pid PID                    ends a server that launch_server started (SIGINT) and waits for it
#   memory_config                   writes a configuration keeping the catalogs in memory; prints its path
#   bench_anchor NAME COMMIT QEV [ANCHOR]
#                                   the qev to measure against: ANCHOR when given, else COMMIT's that
#                                   bench/anchor_qev.sh builds in QEV's build folder (or QEV_BENCH_ANCHOR_QEV names);
#                                   $anchor is its absolute path, $anchorName how rows name it. Exits the script (0)
#                                   when there is none to be had. Call it before bench_setup, whose home has no
#                                   compiler cache.
#   bench_second_anchor NAME [ANCHOR2]
#                                   a second qev to measure against, if any: ANCHOR2 when given, else the one
#                                   QEV_BENCH_SECOND_ANCHOR_QEV names; $anchor2 is its absolute path ("" when none),
#                                   $anchor2Name how rows name it. in_turns then runs it too, and turns_row gives its
#                                   figure and ratio.
#   fill_objects FILE LAYER COUNT   writes COUNT objects of LAYER straight into the catalog file FILE with the sqlite3
#                                   shell, each with a blob of one part of 64 bytes, at the keys dirNNN/object-NNNNNNN
#   object_catalog FILE LAYER COUNT [OTHER...]
#                                   makes FILE the catalog file of "bench" with the object store layer LAYER of COUNT
#                                   such objects, and the empty object store layers OTHER (of $qev, in $work)
#   fresh_folder FILE               makes $work/run afresh, a local folder holding a copy of FILE as its catalog file
#   parts_left FOLDER LAYER         prints the number of rows of LAYER in DURABLE_VOLUME_PART of FOLDER's catalog file
#   run_measured COMMAND...         runs the command, its output dropped (its errors shown when it fails), and prints
#                                   its wall time in seconds, to the tenth of a millisecond, the bytes it sent to
#                                   storage and its peak RSS in bytes (its rusage as it is waited for), in a line
#   run_seconds COMMAND...          the same, printing only the seconds
#   timed_on_copy BINARY FILE LAYER ARG...
#                                   runs `BINARY ARG...` on a fresh copy of FILE (fresh_folder) and prints its seconds,
#                                   the parts of LAYER left once it ended, its bytes written and its peak RSS, in a line
#   in_turns RUNS MEASURE ARG...    runs `MEASURE BINARY ARG...` RUNS times for $qev, for $anchor and for $anchor2 if
#                                   any, in turns that rotate which goes first; each run's line of figures goes to the
#                                   file $work/turns.NAME, NAME project, anchor or anchor2
#   turn_names                      prints the names of the binaries that in_turns runs
#   turns_figures NAME COLUMN       prints the figures of a column of those of NAME, in a line
#   turns_median NAME COLUMN        prints their median
#   ratio_row PATH PROJECT ANCHOR UNIT [ANCHOR2]
#                                   prints the row of the figures with the ratio of the project's to each anchor's and
#                                   appends it to QEV_BENCH_ROWS
#   turns_row PATH COLUMN UNIT      ratio_row of the medians of a column of the runs of in_turns, PATH followed by the
#                                   names of the anchors
# The Python helpers are in local_bench.py beside this file ($bench_python is the PYTHONPATH that finds them).
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

bench_anchor() {
    local name=$1 commit=$2 qev=$3
    anchor=${4:-}
    if [[ -z "$anchor" ]] && ! anchor=$("$bench_dir/anchor_qev.sh" "$commit" "$(dirname "$(dirname "$qev")")"); then
        echo "$name: skipped, no qev of $commit"
        exit 0
    fi
    if [[ ! -x "$anchor" ]]; then
        echo "$name: no executable at $anchor" >&2
        exit 1
    fi
    anchor=$(cd "$(dirname "$anchor")" && pwd)/$(basename "$anchor")
    anchorName=$commit
    if [[ -n "${4:-}${QEV_BENCH_ANCHOR_QEV:-}" ]]; then
        anchorName=${4:-$QEV_BENCH_ANCHOR_QEV}
    fi
}
bench_second_anchor() {
    anchor2=${2:-${QEV_BENCH_SECOND_ANCHOR_QEV:-}}
    anchor2Name=$anchor2
    [[ -n "$anchor2" ]] || return 0
    if [[ ! -x "$anchor2" ]]; then
        echo "$1: no executable at $anchor2 (the second anchor)" >&2
        exit 1
    fi
    anchor2=$(cd "$(dirname "$anchor2")" && pwd)/$(basename "$anchor2")
}
bench_python=$bench_dir
anchor2=""
server=""
url=""
bench_at_exit=()
bench_servers=()

bench_exit() {
    local command
    for command in "${bench_at_exit[@]}"; do
        eval "$command" || true
    done
    stop_server
    while [[ ${#bench_servers[@]} -gt 0 ]]; do
        stop_pid "${bench_servers[0]}"
    done
    [[ -n "${work:-}" ]] && rm -rf "$work"
}

bench_setup() {
    bench_name=$1
    qev=${2:-build/src/qev}
    if [[ ! -x "$qev" ]]; then
        echo "$bench_name: no executable at $qev" >&2
        exit 1
    fi
    qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")
    local program
    for program in "${@:3}"; do
        if ! command -v "$program" >/dev/null; then
            echo "$bench_name: the $program program is needed (scripts/install-deps)" >&2
            exit 1
        fi
    done
    work=$(mktemp -d "${TMPDIR:-/tmp}/qev-$bench_name.XXXXXX")
    trap bench_exit EXIT
    trap 'exit 130' INT TERM
    export HOME="$work/home"
    export OSTREL_LOCAL_FOLDER="$work/local"
    unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN QEV_CONFIG
    mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER"
    cd "$work"
}

bench_catalog() {
    local layer
    "$qev" local catalog create bench "Bench" --summary s --description d >/dev/null
    for layer in "$@"; do
        case $layer in
            vol) "$qev" local catalog layer add zri:local:data:::bench vol Vol --volatile --summary s --description d \
                     --content-type application/octet-stream --partitioning generic >/dev/null ;;
            obj) "$qev" local catalog layer add zri:local:data:::bench obj Obj --objectstore --summary s \
                     --description d >/dev/null ;;
        esac
    done
}

start_server() {
    launch_server "$qev" "$OSTREL_LOCAL_FOLDER" server "${1:-}"
    server=$launched
    url=$launched_url
}

stop_server() {
    if [[ -n "$server" ]]; then
        stop_pid "$server"
        server=""
    fi
}

launch_server() {
    local binary=$1 folder=$2 name=$3 config=${4:-}
    : >"$work/$name.out"
    (
        export OSTREL_LOCAL_FOLDER=$folder
        [[ -n "$config" ]] && export QEV_CONFIG=$config
        [[ -n "${server_fd_limit:-}" ]] && ulimit -n "$server_fd_limit"
        exec "$binary" local server --offline-mode --port 0 --quiet >"$work/$name.out" 2>"$work/$name.err"
    ) &
    launched=$!
    bench_servers+=("$launched")
    launched_url=""
    for _ in $(seq 400); do
        launched_url=$(head -n 1 "$work/$name.out" 2>/dev/null || true)
        [[ -n "$launched_url" ]] && return 0
        kill -0 "$launched" 2>/dev/null || break
        sleep 0.05
    done
    echo "$bench_name: the local server $name did not start" >&2
    cat "$work/$name.err" >&2
    return 1
}

stop_pid() {
    local pid=$1 other kept=()
    kill -INT "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Once waited for, the number may be another process's.
    for other in "${bench_servers[@]}"; do
        [[ $other == "$pid" ]] || kept+=("$other")
    done
    bench_servers=("${kept[@]}")
}

fill_objects() {
    local file=$1 layer=$2 count=$3
    sqlite3 "$file" "BEGIN;
CREATE TEMP TABLE ids AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $count)
    SELECT i, lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' ||
        hex(randomblob(2)) || '-' || hex(randomblob(6))) AS id FROM n;
INSERT INTO DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) SELECT '$layer', id, 0, randomblob(64) FROM ids;
INSERT INTO METADATA_OBJECT (LAYER, KEY, BLOB_ID, CONTENT_TYPE, CONTENT_ENCODING, LAST_MODIFIED, SIZE)
    SELECT '$layer', printf('dir%03d/object-%07d', i % 1000, i), id, 'application/octet-stream', NULL,
        1735689600000 + i, 64 FROM ids;
COMMIT;" >/dev/null
}

object_catalog() {
    local file=$1 layer=$2 count=$3 folder=$work/make other
    mkdir -p "$folder"
    (
        export OSTREL_LOCAL_FOLDER=$folder
        "$qev" local catalog create bench "Bench" --summary s --description d >/dev/null
        for other in "$layer" "${@:4}"; do
            "$qev" local catalog layer add zri:local:data:::bench "$other" "$other" --objectstore --summary s \
                --description d >/dev/null
        done
    )
    ((count == 0)) || fill_objects "$folder/bench.db" "$layer" "$count"
    mv "$folder/bench.db" "$file"
    rm -rf "$folder"
}

fresh_folder() {
    rm -rf "$work/run"
    mkdir -p "$work/run"
    cp "$1" "$work/run/bench.db"
}

parts_left() {
    sqlite3 -readonly "$1/bench.db" "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = '$2'"
}

run_measured() {
    PYTHONPATH=$bench_python python3 -c 'import sys
from local_bench import measured_run
code, seconds, written, rss = measured_run(sys.argv[2:], sys.argv[1])
if code:
    sys.stderr.write(open(sys.argv[1]).read())
    sys.exit(1)
print(f"{seconds:.4f} {written} {rss}")' "$work/err" "$@"
}

run_seconds() {
    local figures
    figures=$(run_measured "$@") || return 1
    echo "${figures%% *}"
}

timed_on_copy() {
    local binary=$1 file=$2 layer=$3 seconds written rss
    fresh_folder "$file"
    read -r seconds written rss <<<"$(OSTREL_LOCAL_FOLDER=$work/run run_measured "$binary" "${@:4}")"
    [[ -n "$rss" ]] || return 1
    echo "$seconds $(parts_left "$work/run" "$layer") $written $rss"
}

turn_names() {
    echo "project anchor${anchor2:+ anchor2}"
}

in_turns() {
    local runs=$1 measure=$2 run name names binary figures i
    read -r -a names <<<"$(turn_names)"
    for name in "${names[@]}"; do
        : >"$work/turns.$name"
    done
    for ((run = 0; run < runs; run++)); do
        for ((i = 0; i < ${#names[@]}; i++)); do
            name=${names[(run + i) % ${#names[@]}]}
            case $name in
                project) binary=$qev ;;
                anchor) binary=$anchor ;;
                anchor2) binary=$anchor2 ;;
            esac
            figures=$("$measure" "$binary" "${@:3}") || return 1
            echo "$figures" >>"$work/turns.$name"
        done
    done
}

turns_figures() {
    awk -v c="$2" '{printf "%s%s", (NR > 1 ? " " : ""), $c} END {print ""}' "$work/turns.$1"
}

turns_median() {
    awk -v c="$2" '{print $c}' "$work/turns.$1" | sort -g |
        awk '{v[NR] = $1} END {printf "%.10g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

ratio_row() {
    local anchored figure line cells
    line=$(printf '%-58s %10s %s' "$1" "$2" "$4")
    cells=$(printf '%s\t%s %s' "$1" "$2" "$4")
    for anchored in "${@:3:1}" "${@:5}"; do
        figure=$(awk -v p="$2" -v a="$anchored" 'BEGIN {if (a > 0) printf "%.2fx", p / a; else print "n/a"}')
        line+=$(printf ' %10s %s %9s' "$anchored" "$4" "$figure")
        cells+=$(printf '\t%s %s\t%s' "$anchored" "$4" "$figure")
    done
    echo "$line"
    if [[ -n "${QEV_BENCH_ROWS:-}" ]]; then
        echo "$cells" >>"$QEV_BENCH_ROWS"
    fi
}

turns_row() {
    local named="anchor $anchorName" second=()
    if [[ -n "$anchor2" ]]; then
        named="anchors $anchorName and $anchor2Name"
        second=("$(turns_median anchor2 "$2")")
    fi
    ratio_row "$1 ($named)" "$(turns_median project "$2")" "$(turns_median anchor "$2")" "$3" "${second[@]}"
}

memory_config() {
    printf 'ostrel.platform.data-local { memory-mode = true }\n' >"$work/memory.conf"
    echo "$work/memory.conf"
}
