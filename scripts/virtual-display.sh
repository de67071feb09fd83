# Sourced by the run command and the end-to-end test: a virtual display of their own, and the
# few things done to the editor's windows on it. Every wait has a limit: one that runs out says
# on standard error what did not happen, with the editor's own output, and returns non-zero.
#
# The caller keeps the editor's pid in `editor` and sends its output to the file `editor_log`,
# so that a wait can tell an editor that ended from one that is slow, and show what it said.
editor=${editor:-}
editor_log=${editor_log:-}

# Seconds a window may take to appear.
window_wait=20

# Says why a run failed, then what the editor wrote; always false.
editor_failed() {
    {
        echo "$1"
        if [ -n "$editor_log" ] && [ -s "$editor_log" ]; then
            echo "The editor's output:"
            cat "$editor_log"
        elif [ -n "$editor_log" ]; then
            echo "The editor wrote nothing."
        fi
    } >&2
    return 1
}

# Starts Xvfb on a display number that it picks itself (so that runs side by side never take
# the same one), exports DISPLAY and keeps the server's pid in xvfb_pid.
start_virtual_display() {
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        if [ -s "$number_file" ] && xdpyinfo -display ":$(head -n 1 "$number_file")" >/dev/null 2>&1; then
            DISPLAY=":$(head -n 1 "$number_file")"
            export DISPLAY
            rm -f "$number_file"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    echo "Xvfb did not start within 10 seconds" >&2
    return 1
}

# Starts openbox on the display when it is installed, keeping its pid in wm_pid; without it the
# windows have no frames and nothing maximises them. False when it is installed and does not
# come up.
start_window_manager() {
    wm_pid=
    command -v openbox >/dev/null || return 0
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox did not start within 10 seconds" >&2
    return 1
}

# Prints the id of the first visible window whose name matches the pattern, waiting for it up to
# window_wait seconds; false, with the reason, when none appears or the editor ends first.
wait_for_window() {
    local id
    for _ in $(seq $((window_wait * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "$editor" ] && ! kill -0 "$editor" 2>/dev/null; then
            editor_failed "The editor ended before a window named \"$1\" appeared."
            return 1
        fi
        sleep 0.1
    done
    editor_failed "No window named \"$1\" appeared within $window_wait seconds."
}

# Without a window manager nothing gives a window the keyboard: this does, as a user's click
# into it would. Prints the window's id.
focus_window() {
    local id
    id=$(wait_for_window "$1") || return 1
    if ! timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null; then
        editor_failed "The window named \"$1\" did not take the keyboard within 5 seconds."
        return 1
    fi
    sleep 0.3
    echo "$id"
}

# Gives a window a size and waits up to five seconds for it to take it; a window that keeps
# another size is only reported.
resize_window() {
    local WIDTH HEIGHT X Y
    xdotool windowsize "$1" "$2" "$3"
    for _ in $(seq 50); do
        window_geometry "$1"
        [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ] && return 0
        sleep 0.1
    done
    echo "The window stayed ${WIDTH}x${HEIGHT} instead of $2x$3." >&2
}

# Sets X, Y (on the screen), WIDTH and HEIGHT of a window, also of one that a window manager
# has framed (xdotool's geometry counts the frame twice there).
window_geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# The screen's picture of a window, whatever lies over it (the mini-map does).
window_picture() {
    local WIDTH HEIGHT X Y
    window_geometry "$1"
    timeout 20 import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2"
}

# Waits up to ten seconds for a process to end; false when it is still running.
wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
