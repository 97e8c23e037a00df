#!/usr/bin/env bash
# Installs what is missing, configures and builds one preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/setup.sh
if [ ! -f "build${preset/default/}/build.ninja" ] && [ ! -f "build-${preset}/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
