#!/usr/bin/env bash
# Fails when a layer includes a header of a layer above it or beside it: core sees only core (and
# no Qt), the command line sees core, the GUI library sees core and gui, Quillpeek and the main
# program see core and gui. Inside the GUI the folders keep the same kind of order, from the
# desktop seams up to the assembly (see gui_order below). Includes are written from src/
# ("core/…"); a path climbing out of a folder ("../") is refused too, since it would hide a
# crossing. Every source file must be listed in its layer's CMakeLists.txt.
# Usage: check_layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# layer : the top folders its files may include from
allowed=(
  "core:core"
  "cli:core cli"
  "gui:core gui"
  "viewer:core gui viewer"
  "app:core gui app"
)

status=0
report() {
  echo "check_layers: $1" >&2
  status=1
}

for entry in "${allowed[@]}"; do
  layer=${entry%%:*}
  [ -d "$src/$layer" ] || continue
  pattern=$(echo "${entry#*:}" | tr ' ' '|')
  while IFS= read -r hit; do
    report "$hit: $layer may include only from ${entry#*:}"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$src/$layer" \
             --include='*.cpp' --include='*.h' | grep -vE "#[[:space:]]*include[[:space:]]*\"($pattern)/" || true)
  while IFS= read -r hit; do
    report "$hit: a path that climbs out of its folder"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' "$src/$layer" \
             --include='*.cpp' --include='*.h' || true)
done

# Inside the GUI, bottom to top: desktop seams and generic widgets, dialogs, the view widgets the
# window builds, the shell (the window and the services every area receives), the areas, which
# may use one another (the assembly hands each its siblings), and the assembly, which only it
# includes. Every folder of the GUI has a place here, so a new one is placed on purpose.
gui_base="widgets platform"
gui_areas="browser tags tagging objectdata search maintenance settings panels"
gui_order=(
  "platform:platform"
  "widgets:$gui_base"
  "dialogs:dialogs $gui_base"
  "views:views $gui_base"
  "shell:shell views dialogs $gui_base"
  "app:app $gui_areas shell views dialogs $gui_base"
)
for area in $gui_areas; do
  gui_order+=("$area:$gui_areas shell views dialogs $gui_base")
done

if [ -d "$src/gui" ]; then
  for folder in "$src"/gui/*/; do
    [ -d "$folder" ] || continue
    folder=$(basename "$folder")
    rule=""
    for entry in "${gui_order[@]}"; do
      [ "${entry%%:*}" = "$folder" ] && rule=${entry#*:}
    done
    if [ -z "$rule" ]; then
      report "$src/gui/$folder: a GUI folder with no place in the GUI's order"
      continue
    fi
    pattern=$(echo "$rule" | tr ' ' '|')
    while IFS= read -r hit; do
      report "$hit: gui/$folder may include from gui/ only $rule"
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/' "$src/gui/$folder" \
               --include='*.cpp' --include='*.h' |
             grep -vE "#[[:space:]]*include[[:space:]]*\"gui/($pattern)/" || true)
  done
fi

# The core is plain C++ and POSIX: no Qt header.
while IFS= read -r hit; do
  report "$hit: core includes Qt"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|qt)' "$src/core" \
           --include='*.cpp' --include='*.h' || true)

# Every source of a layer is listed in its CMakeLists.txt (one path per line), so that a file
# added on one branch and merged into another is not silently left out of the build.
for layer in core gui cli viewer app; do
  list="$src/$layer/CMakeLists.txt"
  [ -f "$list" ] || continue
  while IFS= read -r file; do
    relative=${file#"$src/$layer/"}
    grep -qxE "[[:space:]]*(add_executable\([a-z_-]+ )?${relative//./\\.}\)?" "$list" ||
      report "$file is not listed in $list"
  done < <(find "$src/$layer" -name '*.cpp' -o -name '*.h' | sort)
done

exit $status
