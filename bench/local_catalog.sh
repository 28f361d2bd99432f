#!/usr/bin/env bash
# The local catalog through the real binary next to its anchors, measured in the same run: a partition put and get
# of one large file (anchors `cp` + `sync` and SQLite writing the file in 1 MiB rows / reading it back and `cp`,
# with the get's anonymous and file-backed memory apart), a put of
# many small files (anchors `cp -r` + `sync` and SQLite inserting them in one transaction) and a get of all of them
# (anchor `cp -r`), the same put next to the sqlite3 shell inserting the files in one transaction (with the CPU
# per partition), and a local command's whole run (anchor `qev --help`).
# Wall time and peak RSS (/usr/bin/time); ratio rows go to QEV_BENCH_ROWS. Reported, never asserted.
# Usage: bench/local_catalog.sh [path/to/qev]   (default: build/src/qev)
# Settings: LOCAL_BENCH_MIB (size of the large file, default 64), LOCAL_BENCH_LARGE=1 adds rows of 1 GiB and 8 GiB,
# LOCAL_BENCH_FILES (small files, default 1000), LOCAL_BENCH_MANY=1 adds a put of 100,000 small files in one
# publication (LOCAL_BENCH_MANY_FILES sets their number), a local command's run on the catalog it makes and a get
# --all of them (peak anonymous RSS with the file-backed pages beside it, CPU per partition, anchor `cp -r`), the put
# also against SQLite storing the same blobs in the catalog's own table (one transaction, and a synced commit per 128);
# LOCAL_BENCH_MILLION=1 adds a get --all of 1,000,000 partitions (LOCAL_BENCH_MILLION_PARTITIONS) whose anonymous
# peak is set beside the shorter one's.
# LOCAL_BENCH_ONLY (a comma-separated list of large, put, get, list; default all) keeps only those rows: "put" the
# puts of small files against their anchors, "get" the gets of them, "list" the local command's runs, "large" the
# rows of one large file. The small files are put whatever it says, for the rows that read them.
set -euo pipefail
qev=${1:-build/src/qev}
only=${LOCAL_BENCH_ONLY:-}
# Whether the rows of that kind are run.
want() {
    [[ -z "$only" || ",$only," == *",$1,"* ]]
}
if [[ ! -x "$qev" ]]; then
    echo "local_catalog: no executable at $qev" >&2
    exit 1
fi
qev=$(cd "$(dirname "$qev")" && pwd)/$(basename "$qev")
work=$(mktemp -d "${TMPDIR:-/tmp}/qev-local-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export OSTREL_LOCAL_FOLDER="$work/local"
unset QEV_OUTPUT QEV_VERBOSE QEV_PROFILE QEV_CREDENTIALS OSTREL_TOKEN
mkdir -p "$HOME" "$OSTREL_LOCAL_FOLDER" "$work/in" "$work/out"
cd "$work"
catalog=zri:local:data:::bench
"$qev" local catalog create bench "Bench" --summary s --description d >/dev/null
"$qev" local catalog layer add "$catalog" big Big --versioned --summary s --description d \
    --content-type application/octet-stream --partitioning generic >/dev/null
"$qev" local catalog layer add "$catalog" small Small --versioned --summary s --description d \
    --content-type application/octet-stream --partitioning generic >/dev/null

# The SQLite anchor: a file written as rows of 1 MiB in one transaction of a WAL database, and read back into a file;
# or every file of a folder as one row each, in one transaction.
cat >"$work/anchor.py" <<'PY'
import os, sqlite3, sys
mode, db, path = sys.argv[1:4]
c = sqlite3.connect(db, isolation_level=None)
c.execute("PRAGMA journal_mode=WAL")
if mode == "files":
    c.execute("CREATE TABLE IF NOT EXISTS f (name TEXT PRIMARY KEY, d BLOB)")
    c.execute("BEGIN")
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as f:
            c.execute("INSERT INTO f VALUES (?, ?)", (name, f.read()))
    c.execute("COMMIT")
elif mode == "put":
    c.execute("CREATE TABLE IF NOT EXISTS p (n INTEGER PRIMARY KEY, d BLOB)")
    c.execute("BEGIN")
    c.execute("DELETE FROM p")
    with open(path, "rb") as f:
        n = 0
        while chunk := f.read(1 << 20):
            c.execute("INSERT INTO p VALUES (?, ?)", (n, chunk))
            n += 1
    c.execute("COMMIT")
elif mode == "blobs":
    # The folder's files as blobs of a layer of a copy of the catalog (its own table, key and triggers) under random
    # handles, each commit synced: one every `group` files, or one in all when `group` is 0.
    import uuid
    layer, group = sys.argv[4], int(sys.argv[5])
    # The page cache of the store's connection that writes group commits.
    c.execute("PRAGMA cache_size=-8192")
    c.execute("PRAGMA synchronous=FULL")
    c.execute("BEGIN IMMEDIATE")
    n = 0
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as f:
            c.execute('INSERT INTO "BLOB_DURABLE_VOLUME" ("LAYER", "HANDLE", "DATA") VALUES (?, ?, ?)',
                      (layer, str(uuid.uuid4()), f.read()))
        n += 1
        if group and n % group == 0:
            c.execute("COMMIT")
            c.execute("BEGIN IMMEDIATE")
    c.execute("COMMIT")
else:
    with open(path, "wb") as f:
        for (d,) in c.execute("SELECT d FROM p ORDER BY n"):
            f.write(d)
PY

# Seconds and peak MiB of one command, as "seconds<TAB>MiB"; its seconds of CPU (user and system) go to "$work/cpu".
measure() {
    local report
    if ! /usr/bin/time -o "$work/time" -f '%e %M %U %S' "$@" >/dev/null 2>"$work/err"; then
        cat "$work/err" >&2
        return 1
    fi
    report=$(tail -n 1 "$work/time")
    awk -v r="$report" 'BEGIN {split(r, a, " "); printf "%.2f\n", a[3] + a[4]}' >"$work/cpu"
    awk -v r="$report" 'BEGIN {split(r, a, " "); printf "%.3f\t%.1f\n", a[1], a[2] / 1024}'
}

# Peak anonymous and file-backed resident memory of one command, sampled from /proc every 10 ms, as
# "anon MiB<TAB>file MiB": pages of a mapped file are clean and shared with the file cache, so they are shown apart.
rss() {
    local pid
    "$@" >/dev/null 2>"$work/err" &
    pid=$!
    peaksOf "$pid"
    if ! wait "$pid"; then
        cat "$work/err" >&2
        return 1
    fi
    awk -v a="$peakAnon" -v f="$peakFile" 'BEGIN {printf "%.1f\t%.1f\n", a / 1024, f / 1024}'
}

# Samples the process until it ends; its peaks in KiB go to peakAnon and peakFile.
peaksOf() {  # pid
    local a f
    peakAnon=0 peakFile=0
    while kill -0 "$1" 2>/dev/null; do
        read -r a f < <(awk '$1 == "RssAnon:" {a = $2} $1 == "RssFile:" {f = $2} END {print a + 0, f + 0}' \
            "/proc/$1/status" 2>/dev/null || echo "0 0")
        ((a > peakAnon)) && peakAnon=$a
        ((f > peakFile)) && peakFile=$f
        sleep 0.01
    done
}

# The sqlite3 shell's anchor of a put of a folder: every file of it as one row, in one transaction of a WAL database.
shellInserts() {  # folder
    echo "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS f (name TEXT PRIMARY KEY, d BLOB);
        BEGIN; INSERT INTO f SELECT name, data FROM fsdir('$1') WHERE mode & 32768; COMMIT;"
}

# A put of a folder of small files next to the sqlite3 shell inserting them, with the CPU each spends per file, and
# the connections the put opens (none: the command reaches its own service in process).
putAgainstShell() {  # layer, folder, count
    local putS putCpu shellS shellCpu connects=n/a
    IFS=$'\t' read -r putS _ < <(measure "$qev" local catalog layer partition put "$catalog" "$1" --input "$2")
    putCpu=$(cat "$work/cpu")
    IFS=$'\t' read -r shellS _ < <(measure sqlite3 "$work/shell-$1.db" "$(shellInserts "$2")")
    shellCpu=$(cat "$work/cpu")
    rm -f "$work/shell-$1.db"*
    row "partition put --input, $3 files of 1 KiB (anchor sqlite3 shell one transaction)" "$putS" "$shellS"
    awk -v p="$putCpu" -v s="$shellCpu" -v n="$3" 'BEGIN {printf "   put --input of %d files: %.3f ms of CPU per partition (sqlite3 shell: %.3f ms)\n", \
        n, p * 1000 / n, s * 1000 / n}'
    # Counted on a put of a thousand files at most: under strace a put of 100,000 took about 40 times as long and
    # failed, and the blobs it left unnamed slowed every later command on the catalog.
    if command -v strace >/dev/null 2>&1 && (($3 <= 1000)); then
        connects=$(strace -f -e trace=connect "$qev" local catalog layer partition put "$catalog" "$1" \
            --input "$2" 2>&1 >/dev/null | grep -c 'sa_family=AF_INET' || true)
        echo "   TCP connections opened by one put --input of $3 files: ${connects:-0}"
    fi
}

row() {  # path, project seconds, anchor seconds
    local ratio
    ratio=$(awk -v p="$2" -v a="$3" 'BEGIN {if (a > 0) printf "%.2fx", p / a; else print "n/a"}')
    printf '%-58s %10s s %10s s %9s\n' "$1" "$2" "$3" "$ratio"
    if [[ -n "${QEV_BENCH_ROWS:-}" ]]; then printf '%s\t%s s\t%s s\t%s\n' "$1" "$2" "$3" "$ratio" >>"$QEV_BENCH_ROWS"; fi
}

large() {  # MiB
    local mib=$1 file="$work/in/large-$1" id="p$1"
    head -c "$((mib * 1024 * 1024))" /dev/urandom >"$file"
    sync
    IFS=$'\t' read -r putS putM < <(measure "$qev" local catalog layer partition put "$catalog" big \
        --partitions "$id:$file")
    IFS=$'\t' read -r cpS _ < <(measure sh -c "cp '$file' '$work/copy' && sync")
    rm -f "$work/copy"
    IFS=$'\t' read -r sqlS _ < <(measure python3 "$work/anchor.py" put "$work/anchor.db" "$file")
    row "partition put, one file of $mib MiB (anchor cp + sync)" "$putS" "$cpS"
    row "partition put, one file of $mib MiB (anchor SQLite 1 MiB rows)" "$putS" "$sqlS"
    IFS=$'\t' read -r getS getM < <(measure "$qev" local catalog layer partition get "$catalog" big \
        --partitions "$id" --output "$work/out/big-$mib")
    IFS=$'\t' read -r readS _ < <(measure python3 "$work/anchor.py" get "$work/anchor.db" "$work/anchor-out")
    row "partition get, one file of $mib MiB (anchor SQLite 1 MiB rows to a file)" "$getS" "$readS"
    IFS=$'\t' read -r cpS _ < <(measure cp "$file" "$work/copy")
    row "partition get, one file of $mib MiB (anchor cp)" "$getS" "$cpS"
    rm -f "$work/copy"
    if cmp -s "$file" "$work/out/big-$mib/$id"; then same="byte for byte"; else same="DIFFERENT"; fi
    IFS=$'\t' read -r getA getF < <(rss "$qev" local catalog layer partition get "$catalog" big \
        --partitions "$id" --output "$work/out/big-$mib-rss")
    echo "   $mib MiB: put peak $putM MiB, get peak $getM MiB ($getA MiB anonymous, $getF MiB file-backed)," \
        "read back $same"
    rm -rf "$file" "$work/out/big-$mib" "$work/out/big-$mib-rss" "$work/anchor-out" "$work/anchor.db"*
}

if want large; then
    large "${LOCAL_BENCH_MIB:-64}"
    if [[ "${LOCAL_BENCH_LARGE:-0}" == 1 ]]; then
        large 1024
        large 8192
    fi
fi

# A copy of a catalog file, with its write-ahead log when it has one.
copyCatalog() {  # from, to
    cp "$1" "$2"
    if [[ -f "$1-wal" ]]; then
        cp "$1-wal" "$2-wal"
    fi
}

# A folder of that many files of 1 KiB.
smallFiles() {  # folder, count
    mkdir -p "$1"
    python3 -c 'import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(1, count + 1):
    with open(os.path.join(folder, "s%d" % i), "wb") as f:
        f.write(os.urandom(1024))' "$1" "$2"
}

files=${LOCAL_BENCH_FILES:-1000}
smallFiles "$work/in/small" "$files"
IFS=$'\t' read -r putS _ < <(measure "$qev" local catalog layer partition put "$catalog" small --input "$work/in/small")
if want put; then
    IFS=$'\t' read -r cpS _ < <(measure sh -c "cp -r '$work/in/small' '$work/copy-small' && sync")
    row "partition put --input, $files files of 1 KiB (anchor cp -r + sync)" "$putS" "$cpS"
    IFS=$'\t' read -r sqlS _ < <(measure python3 "$work/anchor.py" files "$work/anchor-files.db" "$work/in/small")
    row "partition put --input, $files files of 1 KiB (anchor SQLite one transaction)" "$putS" "$sqlS"
    rm -f "$work/anchor-files.db"*
    if command -v sqlite3 >/dev/null 2>&1; then
        "$qev" local catalog layer add "$catalog" shell Shell --versioned --summary s --description d \
            --content-type application/octet-stream --partitioning generic >/dev/null
        putAgainstShell shell "$work/in/small" "$files"
    fi
fi

if want get; then
    IFS=$'\t' read -r getS _ < <(measure "$qev" local catalog layer partition get "$catalog" small --all \
        --output "$work/out/small")
    IFS=$'\t' read -r cpS _ < <(measure cp -r "$work/in/small" "$work/copy-small-2")
    row "partition get --all, $files partitions of 1 KiB (anchor cp -r)" "$getS" "$cpS"
    yields=n/a
    if command -v strace >/dev/null 2>&1; then
        yields=$(strace -f -c -e trace=sched_yield "$qev" local catalog layer partition get "$catalog" small --all \
            --output "$work/out/small-2" 2>&1 >/dev/null | awk '$NF == "sched_yield" {print $4}')
    fi
    echo "   sched_yield calls in one get --all: ${yields:-0}"
    # Hand-overs between threads show as voluntary context switches of the whole process (every thread of it).
    /usr/bin/time -o "$work/time" -f '%w %U %S' "$qev" local catalog layer partition get "$catalog" small --all \
        --output "$work/out/small-3" >/dev/null
    awk -v n="$files" '{printf "   one get --all: %d voluntary context switches (%.1f per partition), %.2f s of CPU\n", \
        $1, $1 / n, $2 + $3}' "$work/time"
fi

# get --all of a layer of many partitions: its peak anonymous RSS (with the clean file-backed pages of its mappings
# of the catalog beside it) and CPU per partition, next to `cp -r` of the files it wrote.
manyGetPeak=""
manyGet() {  # partitions, layer
    local count=$1 layer=$2 seconds peak whole file cpu cpS ratio timer child=""
    /usr/bin/time -o "$work/time" -f '%e %M %U %S' "$qev" local catalog layer partition get "$catalog" "$layer" \
        --all --output "$work/out/$layer" >/dev/null 2>"$work/err" &
    timer=$!
    while [[ -z "$child" ]] && kill -0 "$timer" 2>/dev/null; do child=$(pgrep -P "$timer" || true); done
    peakAnon=0 peakFile=0
    [[ -n "$child" ]] && peaksOf "$child"
    if ! wait "$timer"; then
        cat "$work/err" >&2
        return 1
    fi
    read -r seconds whole user system < <(tail -n 1 "$work/time")
    peak=$(awk -v k="$peakAnon" 'BEGIN {printf "%.1f", k / 1024}')
    cpu=$(awk -v u="$user" -v s="$system" -v n="$count" 'BEGIN {printf "%.3f", (u + s) * 1000 / n}')
    IFS=$'\t' read -r cpS _ < <(measure cp -r "$work/out/$layer" "$work/copy-$layer")
    row "partition get --all, $count partitions (anchor cp -r)" "$seconds" "$cpS"
    file=$(awk -v k="$peakFile" 'BEGIN {printf "%.1f", k / 1024}')
    whole=$(awk -v k="$whole" 'BEGIN {printf "%.1f", k / 1024}')
    echo "   $count partitions: get --all peak $peak MiB anonymous ($file MiB file-backed, $whole MiB in all)," \
        "$cpu ms of CPU per partition ($(uptime | sed 's/.*load/load/'))"
    if [[ -n "$manyGetPeak" ]]; then
        ratio=$(awk -v p="$peak" -v a="$manyGetPeak" 'BEGIN {printf "%.2fx", p / a}')
        printf '%-58s %8s MiB %8s MiB %9s\n' "get --all peak anon RSS, $count partitions (anchor the shorter)" "$peak" \
            "$manyGetPeak" "$ratio"
        if [[ -n "${QEV_BENCH_ROWS:-}" ]]; then
            printf '%s\t%s MiB\t%s MiB\t%s\n' \
                "get --all peak anonymous RSS, $count partitions (anchor the shorter listing)" "$peak" \
                "$manyGetPeak" "$ratio" >>"$QEV_BENCH_ROWS"
        fi
    fi
    manyGetPeak=$peak
    rm -rf "$work/out/$layer" "$work/copy-$layer"
}

best() {  # the fastest of five runs, in seconds to the tenth of a millisecond (a run of `--help` takes a few)
    local s start end fastest=""
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        if ! "$@" >/dev/null 2>"$work/err"; then
            cat "$work/err" >&2
            return 1
        fi
        end=$(date +%s%N)
        s=$(awk -v ns="$((end - start))" 'BEGIN {printf "%.4f", ns / 1e9}')
        fastest=$(awk -v a="$s" -v b="$fastest" 'BEGIN {print (b == "" || a < b) ? a : b}')
    done
    echo "$fastest"
}
if want list; then
    row "qev local catalog list (anchor qev --help)" "$(best "$qev" local catalog list)" "$(best "$qev" --help)"
fi

# Last, so that the large catalog it leaves does not weigh on the rows above.
if [[ "${LOCAL_BENCH_MANY:-0}" == 1 ]]; then
    many=${LOCAL_BENCH_MANY_FILES:-100000}
    "$qev" local catalog layer add "$catalog" many Many --versioned --summary s --description d \
        --content-type application/octet-stream --partitioning generic >/dev/null
    smallFiles "$work/in/many" "$many"
    # The catalog before the put, for the anchors that store the same blobs in its own table.
    copyCatalog "$OSTREL_LOCAL_FOLDER/bench.db" "$work/catalog-before.db"
    sync
    IFS=$'\t' read -r putS putM < <(measure "$qev" local catalog layer partition put "$catalog" many \
        --input "$work/in/many")
    if want put; then
        IFS=$'\t' read -r sqlS _ < <(measure python3 "$work/anchor.py" files "$work/anchor-many.db" "$work/in/many")
        row "partition put --input, $many files of 1 KiB (anchor SQLite one transaction)" "$putS" "$sqlS"
        # The blobs alone, as the catalog stores them: in one transaction, and with a synced commit per group of
        # 128 (the most that one group commit of the store takes, and the put's uploads at a time).
        for group in 0 128; do
            copyCatalog "$work/catalog-before.db" "$work/anchor-blobs.db"
            IFS=$'\t' read -r sqlS _ < <(measure python3 "$work/anchor.py" blobs "$work/anchor-blobs.db" \
                "$work/in/many" many "$group")
            rm -f "$work/anchor-blobs.db"*
            commits="one transaction"
            if ((group > 0)); then commits="a synced commit per $group"; fi
            row "partition put --input, $many files of 1 KiB (anchor SQLite, the catalog's blob table, $commits)" \
                "$putS" "$sqlS"
        done
        echo "   $many files: put peak $putM MiB"
        if command -v sqlite3 >/dev/null 2>&1; then
            "$qev" local catalog layer add "$catalog" many-shell ManyShell --versioned --summary s --description d \
                --content-type application/octet-stream --partitioning generic >/dev/null
            putAgainstShell many-shell "$work/in/many" "$many"
        fi
    fi
    # A local command's start on a catalog that large: its cost must not follow the number of partitions.
    if want list; then
        row "qev local catalog list, $many partitions (anchor qev --help)" "$(best "$qev" local catalog list)" \
            "$(best "$qev" --help)"
        if command -v sqlite3 >/dev/null 2>&1; then
            row "qev local catalog list, $many partitions (anchor sqlite3 counting them)" \
                "$(best "$qev" local catalog list)" \
                "$(best sqlite3 "$OSTREL_LOCAL_FOLDER/bench.db" 'SELECT COUNT(*) FROM METADATA_PARTITION')"
        fi
    fi
    if want get; then manyGet "$many" many; fi
    rm -rf "$work/in/many" "$work/anchor-many.db"*
fi

# A listing ten times longer, made by copying one partition's row under new names in one SQLite transaction (each
# names the same blob): the peak of its get --all next to the one of 100,000 partitions shows whether memory follows
# the number of partitions.
if [[ "${LOCAL_BENCH_MILLION:-0}" == 1 ]] && want get; then
    million=${LOCAL_BENCH_MILLION_PARTITIONS:-1000000}
    "$qev" local catalog layer add "$catalog" million Million --versioned --summary s --description d \
        --content-type application/octet-stream --partitioning generic >/dev/null
    head -c 1024 /dev/urandom >"$work/one"
    "$qev" local catalog layer partition put "$catalog" million --partitions "m0:$work/one" >/dev/null
    python3 - "$OSTREL_LOCAL_FOLDER/bench.db" "$million" <<'PY'
import sqlite3, sys
db, count = sys.argv[1], int(sys.argv[2])
c = sqlite3.connect(db, isolation_level=None)
columns = [r[1] for r in c.execute('PRAGMA table_info("METADATA_PARTITION")') if r[1] != "PARTITION"]
listed = ", ".join('"%s"' % name for name in columns)
c.execute("BEGIN")
c.executemany('INSERT INTO "METADATA_PARTITION" ("PARTITION", %s) SELECT ?, %s FROM "METADATA_PARTITION" '
              "WHERE \"LAYER\" = 'million' AND \"PARTITION\" = 'm0'" % (listed, listed),
              (("m%d" % i,) for i in range(1, count)))
c.execute("COMMIT")
PY
    manyGet "$million" million
fi
