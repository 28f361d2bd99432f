#!/usr/bin/env bash
# The qev binary of another commit, to measure the tree's against in the same run: built from a git worktree of that
# commit inside the build folder (BUILD/anchor-COMMIT, its build in BUILD/anchor-COMMIT/build, configured as
# `make build` configures), once, and reused by later runs; the compiler cache serves what another build of the
# commit compiled. QEV_BENCH_ANCHOR_QEV names a binary to take instead, built nothing.
# Usage: bench/anchor_qev.sh COMMIT [build-dir]   (default: build): prints the binary's path; the build's output goes to
# standard error.
set -euo pipefail
commit=${1:?usage: bench/anchor_qev.sh COMMIT [build-dir]}
build=${2:-build}
if [[ -n "${QEV_BENCH_ANCHOR_QEV:-}" ]]; then
    if [[ ! -x "$QEV_BENCH_ANCHOR_QEV" ]]; then
        echo "anchor_qev: QEV_BENCH_ANCHOR_QEV names no executable: $QEV_BENCH_ANCHOR_QEV" >&2
        exit 1
    fi
    echo "$QEV_BENCH_ANCHOR_QEV"
    exit 0
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build"
source=$(cd "$build" && pwd)/anchor-$commit
binary=$source/build/src/qev
if [[ ! -e "$source/.git" ]]; then
    # A worktree whose folder went with a clean of the build folder is still registered until pruned.
    git -C "$repo" worktree prune
    git -C "$repo" worktree add --detach "$source" "$commit" >&2
fi
if [[ ! -x "$binary" ]]; then
    generator=$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
    (
        # Paths hashed relative to the anchor's tree, as `make` hashes them relative to its checkout.
        export CCACHE_BASEDIR=$source CCACHE_NOHASHDIR=true CCACHE_DEPEND=true
        export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        cmake -S "$source" -B "$source/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DQEV_WERROR=OFF \
            -DQEV_UNITY=ON -DQEV_ALONE_CHECK=ON >/dev/null
        cmake --build "$source/build" -j "${JOBS:-$(nproc)}" --target qev
    ) >&2
fi
echo "$binary"
