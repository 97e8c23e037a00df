# Sourced by every command-line test script with the script's arguments: checks the binary (a
# missing one fails the test, never skips it), gives the script a scratch folder ($work, removed
# at exit) holding its own program folder ($QUILLMARK_HOME), and the helpers the scripts share.
cli=${1:-}
if [[ -z $cli || ! -x $cli ]]; then
    echo "FAIL: quillmark-cli is not built (expected it at [$cli])" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLMARK_HOME=$work/home

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [[ "$1" == "$2" ]] || fail "$3: expected [$2], got [$1]"; }
# Runs the CLI without a terminal; puts stdout in $out, stderr in $err, the exit status in $rc.
run() {
    set +e
    out=$(setsid -w "$cli" "$@" </dev/null 2>"$work/stderr")
    rc=$?
    set -e
    err=$(cat "$work/stderr")
}
