#!/usr/bin/env bash
# Compares a search from the main window (gui_search_bench: the search button clicked offscreen,
# timed from the click to the rows shown) with `quillmark-cli search` on the same tree, warm
# cache, interleaved runs; prints the ratio of median times, the longest event-loop stall, and
# what 100,000 result rows cost.
#
#   bench/gui_vs_cli.sh [TREE] [RUNS]       # default /tmp/qm-bench/tree1m, 5 runs
#
# The tree is made with gen_tree.py when missing (see search_vs_reference.sh).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/qm-bench/tree1m}
runs=${2:-5}
tools=${QM_BENCH_TOOLS:-$repo/../shared/bench}
build=${QM_BUILD:-$repo/build}
cli=$build/bin/quillmark-cli
gui=$build/bench/gui_search_bench
scratch=$(dirname "$tree")/qm-gui-bench-work
mkdir -p "$scratch"

case "$tree" in "$repo"/*) echo "refusing to make a tree inside the repository" >&2; exit 2 ;; esac
[[ -x $cli && -x $gui ]] || cmake --build "$build" --target quillmark-cli gui_search_bench
if [[ ! -d $tree ]]; then
    python3 "$tools/gen_tree.py" "$tree" --files 1000000 --dirs 50000 >/dev/null
fi

export QUILLMARK_HOME=$scratch/home
mkdir -p "$QUILLMARK_HOME"
cli_cmd=("$cli" search -i 合同 -i 2023 -x 草稿 --files --folders "$tree")

rm -f "$scratch"/cli.times "$scratch"/gui.out
"${cli_cmd[@]}" >/dev/null || true   # warm the cache
for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e" -a -o "$scratch/cli.times" "${cli_cmd[@]}" >"$scratch/cli.out" || true
    "$gui" "$tree" >>"$scratch/gui.out"
done
"$gui" "$tree" --rows-only >"$scratch/rows.out"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
cli_median=$(median <"$scratch/cli.times")
gui_median=$(awk '/^search_seconds/ {print $2}' "$scratch/gui.out" | median)
stall=$(awk '/^longest_stall_ms/ {if ($2 > m) m = $2} END {print m}' "$scratch/gui.out")
cli_rows=$(wc -l <"$scratch/cli.out")
gui_rows=$(awk '/^rows / {print $2; exit}' "$scratch/gui.out")
rows_mib=$(awk '/^rows_100k_mib/ {print $2}' "$scratch/rows.out")
ratio=$(awk -v g="$gui_median" -v c="$cli_median" 'BEGIN {printf "%.2f", g / c}')

echo "cli median ${cli_median}s, window median ${gui_median}s, ratio $ratio"
echo "longest event-loop stall ${stall} ms; rows: cli $cli_rows, window $gui_rows"
echo "100,000 result rows: ${rows_mib} MiB"
status=0
awk -v r="$ratio" 'BEGIN {exit !(r <= 1.1)}' || { echo "ratio above 1.1" >&2; status=1; }
((stall <= 100)) || { echo "stall above 100 ms" >&2; status=1; }
[[ $cli_rows == "$gui_rows" ]] || { echo "row counts differ" >&2; status=1; }
awk -v m="$rows_mib" 'BEGIN {exit !(m < 150)}' || { echo "rows above 150 MiB" >&2; status=1; }
exit $status
