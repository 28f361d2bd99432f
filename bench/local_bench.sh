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
bench_python=$bench_dir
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

memory_config() {
    printf 'ostrel.platform.data-local { memory-mode = true }\n' >"$work/memory.conf"
    echo "$work/memory.conf"
}
