#!/usr/bin/env bash
# Builds what is missing and starts Quillmark. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Quillmark on a virtual X display (xvfb-run)." >&2
  echo "To see the window, run this from a desktop session or with ssh -X." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/bin/quillmark "$@"
fi
exec build/bin/quillmark "$@"
