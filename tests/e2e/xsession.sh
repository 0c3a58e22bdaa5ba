# SPDX-License-Identifier: MIT
# Shared by the scripts that drive the real application in a real X window: a work
# folder, the fake photo site, a private virtual display, a window manager and the
# application itself, and the checks of what a run leaves. Every process started here
# is recorded and stopped by its id when the script exits.
# Source it with `fakesite` set to the fake site's binary; it expects
# `set -euo pipefail` in the caller.

work=$(mktemp -d)
pids=()

stop_everything() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_everything EXIT

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.log; do
        [[ -s $log ]] && { echo "--- ${log##*/}" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out after ${seconds}s waiting for $what"
        sleep 0.1
    done
}

has_content() { [[ -s $1 ]]; }

# start_fake_site FAKESITE [OPTION...]: sets `proxy` to the address curl reaches it at,
# and `ca_bundle` to the test authority its https answers are signed by.
start_fake_site() {
    local fakesite=$1
    shift
    "$fakesite" --lifetime 300 --tls-dir "$work/tls" "$@" >"$work/fakesite.port" \
        2>"$work/fakesite.log" &
    pids+=($!)
    wait_for 20 "the fake site's port" has_content "$work/fakesite.port"
    proxy="http://127.0.0.1:$(head -n 1 "$work/fakesite.port")"
    ca_bundle="$work/tls/ca.pem"
}

# A fresh cookie, no TCP, a display number of the server's choosing. Exports DISPLAY
# and XAUTHORITY for everything started afterwards.
start_private_display() {
    local cookie
    cookie=$(mcookie)
    xauth -q -f "$work/server.xauth" add :0 . "$cookie" 2>/dev/null
    Xvfb -displayfd 3 -nolisten tcp -auth "$work/server.xauth" -screen 0 1024x768x24 \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 10 "the virtual display" has_content "$work/display"
    export DISPLAY=":$(head -n 1 "$work/display")"
    export XAUTHORITY="$work/client.xauth"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
}

# start_window_manager: openbox, for the windows' frames and the close button.
start_window_manager() {
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 10 "the window manager" window_manager_running
}
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_application APP [ARGUMENT...]: starts the application with its Desktop in a
# sandbox and the web behind the fake site; sets `home` and `app_pid`.
start_application() {
    local app=$1
    shift
    home="$work/home"
    mkdir -p "$home/Desktop" "$work/cwd"
    (
        cd "$work/cwd"
        exec env HOME="$home" http_proxy="$proxy" https_proxy="$proxy" no_proxy= \
            CURL_CA_BUNDLE="$ca_bundle" QT_QPA_PLATFORM=xcb \
            "$app" "$@" >"$work/albumhaul.log" 2>&1
    ) &
    app_pid=$!
    pids+=("$app_pid")
}

visible_windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
window_count_is() { [[ $(visible_windows_named "$1" | wc -l) -eq $2 ]]; }
application_exited() { ! kill -0 "$app_pid" 2>/dev/null; }

# finish_run_and_quit FOLDER MAIN_WINDOW: once a run is under way, waits for its
# README.TXT, dismisses the completion box, quits with Ctrl+Q and checks the exit status.
finish_run_and_quit() {
    local folder=$1 main_window=$2 status=0
    wait_for 120 "README.TXT" test -s "$folder/README.TXT"
    # The completion box bears the application's name too.
    wait_for 20 "the completion box" window_count_is Albumhaul 2
    xdotool key Return
    wait_for 10 "the completion box to go away" window_count_is Albumhaul 1
    xdotool windowfocus --sync "$main_window"
    xdotool key ctrl+q
    wait_for 10 "the application to quit after Ctrl+Q" application_exited
    wait "$app_pid" || status=$?
    [[ $status -eq 0 ]] || fail "the application exited with status $status"
}

# type_address_and_run ADDRESS: once the main window shows, types the address into its
# field (opened with its whole text selected, so typing replaces it) and presses Return;
# sets `main_window`.
type_address_and_run() {
    wait_for 20 "the main window" window_count_is Albumhaul 1
    main_window=$(visible_windows_named Albumhaul)
    xdotool windowfocus --sync "$main_window"
    xdotool type --delay 10 "$1"
    xdotool key Return
}

# check_readme FOLDER SET_ID COUNT ADDRESS: README.TXT holds the completion sentence and
# a line end.
check_readme() {
    local readme="$1/README.TXT"
    local expected="The Flickr Set '$2' was downloaded with $3 photos from url '$4' by Albumhaul.  Why not donate a dollar?"
    [[ $(cat "$readme") == "$expected" ]] || fail "README.TXT says: $(cat "$readme")"
    [[ $(tail -c 1 "$readme" | od -An -c | tr -d ' ') == '\n' ]] ||
        fail "README.TXT does not end with a line end"
}

# name_of KIND ARGUMENT...: a name from the fake site's own catalogue (its --name mode),
# so that the scripts predict exactly what the site shows.
name_of() { "$fakesite" --name "$@" || fail "fakesite --name $* failed"; }

# check_served FILE ADDRESS: FILE holds exactly the bytes the fake site serves at ADDRESS.
check_served() {
    local file=$1 address=$2 served saved
    [[ -f $file ]] || fail "${file#"$home/"} is missing"
    served=$(name_of image-bytes-sha1 "$address")
    saved=$(sha1sum "$file" | cut -d' ' -f1)
    [[ $saved == "$served" ]] || fail "${file#"$home/"} differs from what the site serves at $address"
}

# check_only_large FOLDER COUNT: large/ holds COUNT files and medium/ none, as when every
# large image arrived.
check_only_large() {
    local large_files medium_files
    large_files=$(find "$1/large" -type f | wc -l)
    ((large_files == $2)) || fail "large/ holds $large_files files, not $2"
    medium_files=$(find "$1/medium" -type f | wc -l)
    ((medium_files == 0)) || fail "medium/ holds $medium_files files although every large image arrived"
}
