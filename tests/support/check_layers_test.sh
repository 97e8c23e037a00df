#!/usr/bin/env bash
# scripts/check_layers.sh on small made-up source trees: a clean tree passes, and each kind of
# crossing (a lower layer including a higher one, Qt in core, a climbing path, an unlisted file)
# fails it and is named.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check_layers.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

clean_tree() {
  rm -rf "$root/src"
  mkdir -p "$root/src/core/store" "$root/src/gui/shell" "$root/src/cli"
  echo '#include "core/store/record.h"' >"$root/src/core/store/record.cpp"
  echo '#include <string>' >"$root/src/core/store/record.h"
  echo '#include "core/store/record.h"' >"$root/src/gui/shell/window.cpp"
  echo '#include "cli/commands.h"' >"$root/src/cli/main.cpp"
  echo '#pragma once' >"$root/src/cli/commands.h"
  printf 'add_library(c STATIC\n    store/record.cpp\n    store/record.h\n)\n' >"$root/src/core/CMakeLists.txt"
  printf 'add_library(g STATIC\n    shell/window.cpp\n)\n' >"$root/src/gui/CMakeLists.txt"
  printf 'add_executable(quillmark-cli\n    commands.h\n    main.cpp\n)\n' >"$root/src/cli/CMakeLists.txt"
}

expect_failure() {
  local what=$1 needle=$2
  if output=$(bash "$check" "$root/src" 2>&1); then
    echo "not caught: $what" >&2
    exit 1
  fi
  grep -qF "$needle" <<<"$output" || { echo "$what: unexpected report: $output" >&2; exit 1; }
}

clean_tree
bash "$check" "$root/src" || { echo "a clean tree failed the check" >&2; exit 1; }

echo '#include "gui/shell/window.h"' >>"$root/src/core/store/record.cpp"
expect_failure "core including gui" "core may include only from core"

clean_tree
echo '#include <QString>' >>"$root/src/core/store/record.h"
expect_failure "Qt in core" "core includes Qt"

clean_tree
echo '#include "cli/commands.h"' >>"$root/src/gui/shell/window.cpp"
expect_failure "gui including cli" "gui may include only from core gui"

clean_tree
echo '#include "../core/store/record.h"' >>"$root/src/cli/main.cpp"
expect_failure "a climbing path" "climbs out of its folder"

clean_tree
echo '#pragma once' >"$root/src/gui/shell/new_panel.h"
expect_failure "an unlisted file" "new_panel.h is not listed"
echo "check_layers catches every crossing"
