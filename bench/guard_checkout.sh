#!/usr/bin/env bash
# What the guard costs a `git checkout` that rewrites 10,000 files in a watched tree: the median
# wall time of switching between two branches that differ in every file, without the guard and
# with `quillmark-cli guard` watching the work tree, interleaved; then the guard's CPU time over
# the watched runs and whether it wrote anything (the tree holds no mirror lines, so it must not).
#
#   bench/guard_checkout.sh [FILES] [RUNS]        # default 10000 files, 5 runs each way
#
# Environment: QM_CLI (default build/bin/quillmark-cli, built when missing). Scratch space in
# /tmp, never in the repository.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-10000}
runs=${2:-5}
cli=${QM_CLI:-$repo/build/bin/quillmark-cli}
scratch=$(mktemp -d /tmp/qm-guard-checkout.XXXXXX)
trap 'kill "$guard" 2>/dev/null || true; rm -rf "$scratch"' EXIT

if [[ ! -x $cli ]]; then
    (cd "$repo" && cmake --preset default >/dev/null && cmake --build build --target quillmark-cli)
fi
export QUILLMARK_HOME=$scratch/home
mkdir -p "$QUILLMARK_HOME" "$scratch/work"
cd "$scratch/work"
git init -q && git config user.email bench@localhost && git config user.name bench
for ((d = 0; d < 100; d++)); do mkdir -p "d$d"; done
write_files() {
    for ((i = 0; i < files; i++)); do echo "$1 $i" > "d$((i % 100))/f$i.txt"; done
}
write_files one && git add -A && git commit -qm one && git branch -q one
write_files two && git commit -qam two && git branch -q two

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
switch_time() {
    local start end
    start=$(date +%s.%N)
    git checkout -q "$1"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
guard=
cpu=0
plain=() watched=()
for ((r = 0; r < runs; r++)); do
    plain+=("$(switch_time one)" "$(switch_time two)")
    "$cli" guard --quiet "$scratch/work" 2>>"$scratch/guard.err" &
    guard=$!
    sleep 1  # its watches on $files/100 folders are in place well before this
    watched+=("$(switch_time one)" "$(switch_time two)")
    sleep 1  # the settle time passes, so what the events cost is counted
    cpu=$(echo "$cpu + $(awk '{ print ($14 + $15) / 100 }' "/proc/$guard/stat")" | bc)
    kill -TERM "$guard"
    wait "$guard" || true
done
plain_median=$(printf '%s\n' "${plain[@]}" | median)
watched_median=$(printf '%s\n' "${watched[@]}" | median)
echo "checkout of $files files: median ${plain_median}s without the guard, ${watched_median}s watched"
echo "ratio: $(echo "scale=2; $watched_median / $plain_median" | bc)"
echo "guard CPU over the watched runs (start-up included): ${cpu}s"
if [[ -n $(find "$scratch/work" -name descript.ion -print -quit) ]]; then
    echo "the guard wrote a mirror file into a tree that had none" >&2
    exit 1
fi
