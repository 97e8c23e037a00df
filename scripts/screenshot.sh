#!/usr/bin/env bash
# Takes again the picture of the main window that the AppStream description shows
# (dist/linux/screenshots/main-window.png): the default skin, with a small tagged sample folder
# open, on a virtual X display under openbox. Look at the picture before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build build --target gui_screenshots
pictures=$(mktemp -d "$PWD/build/screenshots.XXXXXX")
trap 'rm -rf "$pictures"' EXIT
take() {
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c \
    'openbox >/dev/null 2>&1 & QT_QPA_PLATFORM=xcb LANG=C.UTF-8 build/tests/gui/gui_screenshots "$1"' \
    _ "$pictures"
}
# The folder tree shows /tmp, where the sample folder lies: as root, the picture is taken on an
# empty /tmp of its own, so that it shows no other files of this machine.
if [ "$(id -u)" -eq 0 ]; then
  export -f take
  export pictures
  unshare --mount --propagation private bash -c 'mount -t tmpfs tmpfs /tmp && take'
else
  take
fi
mkdir -p dist/linux/screenshots
cp "$pictures/main_skin0.png" dist/linux/screenshots/main-window.png
echo dist/linux/screenshots/main-window.png
