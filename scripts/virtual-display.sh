# Sourced by the run command and the end-to-end test: a virtual display of their own, and the
# few things done to the editor's windows on it.

# Starts Xvfb on the first free display from $1 on, exports DISPLAY, keeps its pid in xvfb_pid.
start_virtual_display() {
    local number=$1
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
        number=$((number + 1))
    done
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY"
    return 1
}

# Without a window manager nothing gives a window the keyboard: this does, as a user's click
# into it would. Prints the window's id.
focus_window() {
    local id
    id=$(xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    xdotool windowfocus --sync "$id"
    sleep 0.3
    echo "$id"
}

# The screen's picture of a window, whatever lies over it (the mini-map does).
window_picture() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2"
}

# Waits up to ten seconds for a process to end; false when it is still running.
wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
