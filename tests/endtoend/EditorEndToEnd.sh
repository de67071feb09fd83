#!/usr/bin/env bash
# The editor as a user drives it, on a virtual display with real X input (and openbox, where it
# is installed): close About with Return, File > New from the keyboard, twenty undo levels in
# Edit > Preferences, Dark and Grass from the Tools menu, a drag across several cells, a Townhall
# for Player 2, Ctrl+S to a path typed into the file dialog, a second map and Window > Cascade,
# File > Exit. The caption names the active map throughout. Then kromedit-cli reads the saved map
# back. Pictures of the window are kept in the build tree.
# usage: EditorEndToEnd.sh KROMEDIT KROMEDIT_CLI DATA_DIR OUT_DIR
set -euo pipefail
editor_bin=$1
cli_bin=$2
data=$3
out=$4
for tool in Xvfb xdotool xdpyinfo xprop import convert python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh --test installs it)"; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/virtual-display.sh"
editor=
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display
start_window_manager

# The editor's profile lives in the test's folder. A sanitized build reports leaks at the end;
# those of the D-Bus library under the xcb platform are not the editor's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan-xcb.supp"
editor_log=$work/editor.log
HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb "$editor_bin" >"$editor_log" 2>&1 &
editor=$!

main_window() {
    focus_window "^Kromhold Editor" >/dev/null
}

focus_window "^About Kromhold Editor$" >/dev/null
xdotool key Return
sleep 0.5
main=$(focus_window "^Kromhold Editor")
# A window manager maximises it; without one it is given the screen.
[ -n "$wm_pid" ] || resize_window "$main" 1280 800
sleep 0.3

# The caption as it reads once the step before it is done: a loaded machine may take a while
# to save or to open a map, so it is asked again for up to ten seconds.
expect_caption() {
    local caption tries=0
    caption=$(xdotool getwindowname "$main")
    while [ "$caption" != "$1" ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
        caption=$(xdotool getwindowname "$main")
    done
    [ "$caption" = "$1" ] || { echo "the caption reads \"$caption\", not \"$1\""; exit 1; }
}
expect_caption "Kromhold Editor"

# File > New, Large.
main_window
xdotool key alt+f
sleep 0.3
xdotool key n
focus_window "^New Map$" >/dev/null
xdotool key Return
sleep 0.8

expect_caption "Kromhold Editor - [kromed1]"

# Edit > Preferences... from the keyboard: twenty undo levels, kept in the profile on OK.
main_window
xdotool key alt+e
sleep 0.3
xdotool key e
prefs=$(focus_window "^Preferences$")
xdotool key alt+u ctrl+a
xdotool type --delay 10 20
window_picture "$prefs" "$out/editor-preferences.png"
xdotool key Return
sleep 0.5

# Tools > Map > Dark, then Tools > Map > Grass: a light-grass map shows dark-grass strokes.
main_window
xdotool key alt+t
sleep 0.3
xdotool key m
sleep 0.3
xdotool key d
sleep 0.3
main_window
xdotool key alt+t
sleep 0.3
xdotool key m
sleep 0.3
xdotool key g
sleep 0.3

# A drag across the map with the left button: the view starts below the toolbar.
main_window
xdotool mousemove 200 300
sleep 0.2
xdotool mousedown 1
for x in 232 264 296 328 360 392 424; do
    xdotool mousemove "$x" 300
    sleep 0.1
done
xdotool mouseup 1
sleep 0.3

# Owner > Player 2.
main_window
xdotool key alt+o
sleep 0.3
xdotool key 2
sleep 0.3

# Tools > Human Buildings > Townhall: the item shows the game's name, with no mnemonic, so the
# pointer picks it, the ninth of the sixteen rows of the submenu.
main_window
xdotool key alt+t
sleep 0.3
xdotool key n
sleep 0.5
popup=$(xdotool search --onlyvisible --class kromedit | grep -vx "$main" | tail -n 1)
window_geometry "$popup"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 17 / 32))
sleep 0.3
xdotool click 1
sleep 0.3
main_window
xdotool mousemove 700 500
sleep 0.2
xdotool click 1
sleep 0.5

main_window
window_picture "$main" "$out/editor-end-to-end.png"

# Ctrl+S asks for a name; it is typed into the dialog.
xdotool key ctrl+s
focus_window "^Save As$" >/dev/null
xdotool key ctrl+a
xdotool type --delay 10 "$work/painted"
xdotool key Return
sleep 1
expect_caption "Kromhold Editor - [painted.vv4]"

# A second map, then Window > Cascade: both windows come out of the maximised state, the
# second in front, large enough to show its map.
main_window
xdotool key ctrl+n
focus_window "^New Map$" >/dev/null
xdotool key Return
sleep 0.8
expect_caption "Kromhold Editor - [kromed2]"
main_window
xdotool key alt+w
sleep 0.3
xdotool key c
sleep 0.8
expect_caption "Kromhold Editor - kromed2"
window_picture "$main" "$out/editor-cascade.png"
# The middle of the window shows the map's grass, not the empty grey of the window area.
colour=$(convert "$out/editor-cascade.png" -gravity center -crop 300x200+0+0 +repage -scale '1x1!' \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
read -r red green blue <<<"$colour"
if [ "$green" -le $((red + 20)) ] || [ "$green" -le $((blue + 20)) ]; then
    echo "after Cascade the middle of the window is $colour, not a map"
    exit 1
fi

main_window
xdotool key alt+f
sleep 0.3
xdotool key x
wait_for_exit "$editor" || { echo "the editor did not quit"; exit 1; }
wait "$editor" || { echo "the editor ended with status $?"; cat "$work/editor.log"; exit 1; }
editor=

[ -f "$work/painted.vv4" ] || { echo "no map saved at $work/painted.vv4"; exit 1; }
grep -qx 'UndoLevels=20' "$work/config/kromedit/kromedit.conf" ||
    { echo "Preferences did not keep twenty undo levels"; exit 1; }
"$cli_bin" --data "$data" info "$work/painted.vv4" >"$work/info.json"
python3 - "$work/info.json" <<'PY'
import json, sys
info = json.load(open(sys.argv[1]))
w, h = info["width"], info["height"]
assert (w, h) == (128, 128), (w, h)
groups = [t >> 4 for t in info["tiles"]]
# Dark grass (group 5 or its transitions) on the row of the drag, several cells in a row.
dark = [i for i, g in enumerate(groups) if g == 5]
rows = {}
for i in dark:
    rows.setdefault(i // w, []).append(i % w)
best = max((len(v) for v in rows.values()), default=0)
assert best >= 5, "painted cells in one row: %d" % best
towns = [u for u in info["units"] if u["type"] == 74 and u["player"] == 2]
assert len(towns) == 1, info["units"]
print("painted %d dark grass cells, longest row %d; Townhall for Player 2 at %d, %d"
      % (len(dark), best, towns[0]["x"], towns[0]["y"]))
PY
echo "the window before saving: $out/editor-end-to-end.png; after Cascade: $out/editor-cascade.png"
