#!/usr/bin/env bash
# Builds kromedit with its own demo data set, makes a demo map and opens it in the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target kromedit kromedit-cli kromedit-demodata demo-data
mkdir -p out
./build/kromedit-demodata --contact-sheet out/contact-sheet.png

# A demo map made by the editor's own brush and unit rules, through kromedit-cli.
out=out
cli=(./build/kromedit-cli --data build --seed 5)
"${cli[@]}" new 64 "$out/demo-map.vv4"
"${cli[@]}" edit "$out/demo-map.vv4" "$out/demo-map.vv4" <tools/cli/demo-map.txt
"${cli[@]}" render "$out/demo-map.vv4" "$out/demo-map.png"
"${cli[@]}" render "$out/demo-map.vv4" "$out/demo-map-oil.png" --oil
"${cli[@]}" render --minimap "$out/demo-map.vv4" "$out/demo-map-minimap.png"

echo "The demo data set is in build/data/; every tile and sprite of it is drawn in out/contact-sheet.png"
echo "A demo map of 64 x 64 cells is out/demo-map.vv4, drawn in out/demo-map.png (with its oil in"
echo "out/demo-map-oil.png, and its mini-map in out/demo-map-minimap.png)"
echo "Make your own with ./build/kromedit-cli --help"

map="$PWD/$out/demo-map.vv4"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting the editor on $out/demo-map.vv4; quit it with File > Exit"
    exec ./build/kromedit "$map"
fi

# No display: the editor runs on a virtual one, and a picture of it is the result.
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): starting the editor under Xvfb"
bash scripts/deps.sh --desktop
source scripts/virtual-display.sh
editor=
xvfb_pid=
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
start_virtual_display 99
./build/kromedit "$map" &
editor=$!

# The About box comes first, over the main window: Return closes it.
focus_window "^About Kromhold Editor$" >/dev/null
xdotool key Return
sleep 0.5
main=$(focus_window "^Kromhold Editor")
# No window manager maximises it either.
xdotool windowsize --sync "$main" 1280 800
focus_window "^Kromhold Editor" >/dev/null
# View > Mini Map, from the keyboard.
xdotool key alt+v
sleep 0.3
xdotool key m
sleep 0.8
window_picture "$main" "$out/editor.png"
# File > Exit; the map is unchanged, so nothing asks to save it.
xdotool key alt+f
sleep 0.3
xdotool key x
wait_for_exit "$editor" && editor=
echo "The editor with the demo map open and its mini-map shown is in $out/editor.png"
