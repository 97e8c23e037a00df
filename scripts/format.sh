#!/usr/bin/env bash
# Formats every C++ source with the project's .clang-format; with "--check", changes nothing and
# fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
dirs=()
for d in src tests bench fuzz; do [ -d "$d" ] && dirs+=("$d"); done
mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run --Werror)
find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format "${mode[@]}"
