#!/usr/bin/env bash
# scripts/check_layers.sh keeps the GUI's inner order: the real tree passes, and a copy of it with
# wrong-way includes planted fails, naming for each the file, the line and the rule.
set -euo pipefail
here="$(dirname "$0")"
check="$here/../../scripts/check_layers.sh"
real_src="$here/../../src"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

bash "$check" "$real_src" || { echo "the real tree failed the check" >&2; exit 1; }
# The contents, so that a linked source folder is copied rather than linked.
mkdir "$root/src"
cp -r "$real_src/." "$root/src/"

# Each planted in a different file, so that one run reports them all.
# the file that gets the include | the include | what the report must say
cases=(
  "gui/shell/status_bar.cpp|gui/browser/browser_controller.h|gui/shell may include from gui/ only shell views dialogs widgets platform"
  "gui/shell/main_window.h|gui/app/assembly.h|gui/shell may include from gui/ only"
  "gui/views/folder_tree.cpp|gui/shell/control_names.h|gui/views may include from gui/ only views widgets platform"
  "gui/widgets/skins.cpp|gui/views/folder_tree.h|gui/widgets may include from gui/ only widgets platform"
  "gui/platform/global_hotkeys.cpp|gui/widgets/pictures.h|gui/platform may include from gui/ only platform"
  "gui/dialogs/dialogs.h|gui/shell/error_text.h|gui/dialogs may include from gui/ only dialogs widgets platform"
  "gui/tags/drop_mark.cpp|gui/app/assembly.h|gui/tags may include from gui/ only browser tags"
)
expected=()
for entry in "${cases[@]}"; do
  IFS='|' read -r file include rule <<<"$entry"
  target="$root/src/$file"
  echo "#include \"$include\"" >>"$target"
  expected+=("$target:$(wc -l <"$target"):#include \"$include\": $rule")
done
mkdir "$root/src/gui/extras"
expected+=("$root/src/gui/extras: a GUI folder with no place in the GUI's order")

if output=$(bash "$check" "$root/src" 2>&1); then
  echo "nothing planted was caught" >&2
  exit 1
fi
for line in "${expected[@]}"; do
  grep -qF "$line" <<<"$output" || { echo "not reported: $line; the report: $output" >&2; exit 1; }
done
[ "$(grep -c . <<<"$output")" -eq "${#expected[@]}" ] || { echo "more reported: $output" >&2; exit 1; }
echo "check_layers keeps the GUI's order"
