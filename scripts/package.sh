#!/usr/bin/env bash
# Builds the default preset (build/, reused when it is already built) and makes the Debian
# package from it with CPack; prints the package's path (CPack's own lines go to standard error).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >&2
rm -f build/quillmark_*.deb
# The package's changelog entry is dated by the last commit, so the same sources give the same entry.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
(cd build && cpack -G DEB) >&2
ls "$PWD"/build/quillmark_*.deb
