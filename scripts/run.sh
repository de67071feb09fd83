#!/usr/bin/env bash
# Builds kromedit with its own demo data set, makes a demo map and opens it in the editor.
# usage: run.sh [--build-dir DIR] [--out DIR]   (defaults: build and out)
# KROMEDIT_JOBS sets how many compile jobs the build runs at once (default: one per core).
set -euo pipefail
build=
out=
while [ $# -gt 0 ]; do
    case $1 in
    --build-dir) build=$(realpath -m "${2:?--build-dir needs a folder}"); shift 2 ;;
    --out) out=$(realpath -m "${2:?--out needs a folder}"); shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--out DIR]" >&2; exit 2 ;;
    esac
done
cd "$(dirname "$0")/.."
build=${build:-./build}
out=${out:-out}
jobs=${KROMEDIT_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "KROMEDIT_JOBS must be a number of jobs, not \"$jobs\"" >&2
    exit 2
fi

bash scripts/deps.sh
cmake -S . -B "$build" >/dev/null
# Everything `cmake --install` puts in place is built here too, so that an install follows.
cmake --build "$build" -j"$jobs" --target kromedit kromedit-cli kromedit-demodata demo-data \
    program-icons
mkdir -p "$out"
"$build/kromedit-demodata" --contact-sheet "$out/contact-sheet.png"

# A demo map made by the editor's own brush and unit rules, through kromedit-cli.
cli=("$build/kromedit-cli" --data "$build" --seed 5)
"${cli[@]}" new 64 "$out/demo-map.vv4"
"${cli[@]}" edit "$out/demo-map.vv4" "$out/demo-map.vv4" <tools/cli/demo-map.txt
"${cli[@]}" render "$out/demo-map.vv4" "$out/demo-map.png"
"${cli[@]}" render "$out/demo-map.vv4" "$out/demo-map-oil.png" --oil
"${cli[@]}" render --minimap "$out/demo-map.vv4" "$out/demo-map-minimap.png"

echo "The demo data set is in $build/data/; every tile and sprite of it is drawn in $out/contact-sheet.png"
echo "A demo map of 64 x 64 cells is $out/demo-map.vv4, drawn in $out/demo-map.png (with its oil in"
echo "$out/demo-map-oil.png, and its mini-map in $out/demo-map-minimap.png)"
echo "Make your own with $build/kromedit-cli --help"

map=$(realpath "$out/demo-map.vv4")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting the editor on $out/demo-map.vv4; quit it with File > Exit"
    exec "$build/kromedit" "$map"
fi

# No display: the editor runs on a virtual one, and a picture of it is the result.
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): starting the editor under Xvfb"
bash scripts/deps.sh --desktop
editor=
xvfb_pid=
editor_log=$(mktemp)
source scripts/virtual-display.sh
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$editor_log"
}
trap cleanup EXIT
start_virtual_display
"$build/kromedit" "$map" >"$editor_log" 2>&1 &
editor=$!

# The About box comes first, over the main window: Return closes it.
focus_window "^About Kromhold Editor$" >/dev/null
xdotool key Return
sleep 0.5
main=$(focus_window "^Kromhold Editor")
# No window manager maximises it either.
resize_window "$main" 1280 800
focus_window "^Kromhold Editor" >/dev/null
# View > Mini Map, from the keyboard.
xdotool key alt+v
sleep 0.3
xdotool key m
wait_for_window "^MiniMap$" >/dev/null
sleep 0.5
window_picture "$main" "$out/editor.png"
# File > Exit; the map is unchanged, so nothing asks to save it.
xdotool key alt+f
sleep 0.3
xdotool key x
if ! wait_for_exit "$editor"; then
    editor_failed "The editor did not quit within 10 seconds of File > Exit."
    exit 1
fi
status=0
wait "$editor" || status=$?
editor=
if [ "$status" -ne 0 ]; then
    editor_failed "The editor ended with status $status."
    exit 1
fi
echo "The editor with the demo map open and its mini-map shown is in $out/editor.png"
