#!/usr/bin/env bash
# The run command as the README gives it, in a build tree of its own with no display, then
# `cmake --install` of that tree; before it, the install of a tree that has built one program
# only; after it, the run command with a platform that cannot start, which must fail soon and
# say why.
# usage: RunThenInstall.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2
for tool in Xvfb xdotool xdpyinfo xprop import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/deps.sh --test)"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
export KROMEDIT_JOBS=${KROMEDIT_JOBS:-4}
unset DISPLAY WAYLAND_DISPLAY
build=$work/build

fail() {
    echo "FAILED: $1"
    [ -n "${2:-}" ] && cat "$2"
    exit 1
}

# One program built: the install copies it, warns about the rest and succeeds.
cmake -S "$src" -B "$build" >/dev/null
cmake --build "$build" -j"$KROMEDIT_JOBS" --target kromedit-cli >/dev/null
cmake --install "$build" --prefix "$work/partial" >"$work/partial.log" 2>&1 ||
    fail "the install of a tree with kromedit-cli alone" "$work/partial.log"
[ -x "$work/partial/bin/kromedit-cli" ] || fail "kromedit-cli was not installed" "$work/partial.log"
grep -q "Not built yet, so not installed" "$work/partial.log" ||
    fail "no warning of what was left out" "$work/partial.log"
grep -q "maindat.krm" "$work/partial.log" || fail "the warning does not name the data set" "$work/partial.log"

# The run command, then the install.
"$src/scripts/run.sh" --build-dir "$build" --out "$work/out" >"$work/run.log" 2>&1 ||
    fail "the run command" "$work/run.log"
[ -s "$work/out/editor.png" ] || fail "no picture of the editor" "$work/run.log"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "the install after the run command" "$work/install.log"
if grep -q "Not built yet" "$work/install.log"; then
    fail "the run command left something of the install unbuilt" "$work/install.log"
fi
for file in bin/kromedit bin/kromedit-cli bin/kromedit-demodata \
    share/kromedit/data/maindat.krm share/kromedit/data/snddat.krm \
    share/kromedit/data/rezdat.krm share/kromedit/data/strdat.krm \
    share/applications/kromedit.desktop share/mime/packages/kromedit.xml \
    share/icons/hicolor/48x48/apps/kromedit.png; do
    [ -e "$work/prefix/$file" ] || fail "$file is not installed" "$work/install.log"
done
# The installed tool finds the installed data set from anywhere.
(cd / && "$work/prefix/bin/kromedit-cli" types >/dev/null) || fail "the installed kromedit-cli"

# A platform that cannot start: a failure within a minute, with the editor's own message.
status=0
QT_QPA_PLATFORM=bogus timeout 60 "$src/scripts/run.sh" --build-dir "$build" --out "$work/out2" \
    >"$work/bogus.log" 2>&1 || status=$?
[ "$status" -ne 124 ] || fail "the run command with a broken platform did not end within a minute" "$work/bogus.log"
[ "$status" -ne 0 ] || fail "the run command with a broken platform reported success" "$work/bogus.log"
grep -q "before a window named" "$work/bogus.log" || fail "no word of what did not appear" "$work/bogus.log"
grep -q "bogus" "$work/bogus.log" || fail "the editor's own output is missing" "$work/bogus.log"
if pgrep -f "^$build/kromedit " >/dev/null; then
    fail "the editor was left running" "$work/bogus.log"
fi
echo "run, install and a broken platform: as expected (status $status)"
