#!/usr/bin/env bash
# Builds what is missing and runs every test. With "sanitize": the address + undefined build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
start=$SECONDS
bash scripts/build.sh "$preset"
echo "build ($preset): $((SECONDS - start)) s" >&2
ctest --preset "$preset"
echo "build and tests ($preset): $((SECONDS - start)) s" >&2
