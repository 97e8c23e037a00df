#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (installing clang-19 and its runtime when
# missing) and runs each for SECONDS seconds (default 15), starting from its seed corpus in
# fuzz/corpus/<target>. Fails on the first target that finds a crash, a leak or a broken
# property; the input that did it is left in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 600 codepage_fuzz
# FUZZ_TIMEOUT (default 10) is the seconds one input may take; raise it on a loaded machine.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true

packages=(clang-19 libclang-rt-19-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "fuzz: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build build-fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target      # grows while fuzzing; the seeds stay untouched
  findings=build-fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target for ${seconds}s" >&2
  if ! build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" fuzz/corpus/"$target" \
      >"build-fuzz/$target.log" 2>&1; then
    tail -n 40 "build-fuzz/$target.log" >&2
    echo "fuzz: $target found a fault; the input is in $findings/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" >&2 || true
done
echo "fuzz: ${#targets[@]} targets ran clean" >&2
