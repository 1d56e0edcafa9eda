#!/usr/bin/env bash
# Installs the build into a temporary prefix outside the checkout, then runs the installed programs
# from another folder: the app headless must draw the same frame as the app of the build folder run in
# the checkout, and the stand-in must serve its own files.
# Usage: installed_programs.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/doz-install-XXXXXX")
standin_pid=""
cleanup() {
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "installed_programs: $*" >&2
    exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in dozuzezo dozuzezo-standin dozuzezo-realtime; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program was not installed"
done
for data in config/customConfigVars.xml config/dozuzezo-app.xml fonts/typefaces.conf art/bindings.json \
    db/localdb_schema.sql standin/static/standin.txt; do
    [ -f "$prefix/share/dozuzezo/$data" ] || fail "share/dozuzezo/$data was not installed"
done

# Neither run may write into the user's folders.
export XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache" XDG_STATE_HOME="$work/xdg-state"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$prefix/bin/dozuzezo" --headless --frames 10 --screenshot "$work/installed.png") ||
    fail "the installed app did not run"
(cd "$source" && "$build/src/main/dozuzezo" --headless --frames 10 --screenshot "$work/checkout.png") ||
    fail "the app of the build folder did not run"
cmp -s "$work/installed.png" "$work/checkout.png" || fail "the installed app draws another frame"

printf 'key-of-the-installed-run\n' >"$work/realtime.key"
(cd "$work/elsewhere" && exec "$prefix/bin/dozuzezo-standin" --port 0 --data "$work/standin-data" \
    --realtime-key-file "$work/realtime.key" >"$work/standin.log" 2>&1) &
standin_pid=$!
url=""
for _ in $(seq 1 200); do
    url=$(sed -n 's/^listening on //p' "$work/standin.log" | head -n1)
    [ -n "$url" ] && break
    kill -0 "$standin_pid" 2>/dev/null || fail "the installed stand-in did not start: $(cat "$work/standin.log")"
    sleep 0.05
done
[ -n "$url" ] || fail "the installed stand-in did not report its address"
served=$(curl -sf "${url}standin.txt") || fail "the installed stand-in does not serve its static files"
[ "$served" = "$(cat "$prefix/share/dozuzezo/standin/static/standin.txt")" ] || fail "the stand-in served another file"
echo "installed_programs: the installed programs run from $work/elsewhere"
