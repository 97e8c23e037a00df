#!/usr/bin/env bash
# Builds what is missing and runs every test. With "sanitize": the address + undefined build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/build.sh "$preset"
ctest --preset "$preset"
