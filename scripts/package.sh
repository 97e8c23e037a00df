#!/usr/bin/env bash
# Builds the default preset (build/, reused when it is already built) and makes the Debian
# package from it with CPack; prints the package's path (CPack's own lines go to standard error).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >&2
rm -f build/quillmark_*.deb
(cd build && cpack -G DEB) >&2
ls "$PWD"/build/quillmark_*.deb
