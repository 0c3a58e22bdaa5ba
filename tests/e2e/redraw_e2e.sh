#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window keeps drawing itself while a run waits on the network. The fake site answers
# every request seconds late, so each command of the run takes that long; during the
# photo the window is taken off the screen and put back, and its content must be back
# well before the run ends. A window that draws nothing shows the screen behind it.
#
# usage: redraw_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY WINDOWPAINT_BINARY
set -euo pipefail

usage="usage: redraw_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY WINDOWPAINT_BINARY"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
windowpaint=$(realpath "${3:?$usage}")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie
[[ -x $app ]] || fail "no application at $app"
[[ -x $fakesite ]] || fail "no fake site at $fakesite"
[[ -x $windowpaint ]] || fail "no windowpaint at $windowpaint"

# One photo; every answer 4 s late, so the photo alone keeps the run busy for 8 s.
set_id=72157600000000001
set_address="http://www.flickr.com/photos/tester/sets/${set_id}/"
latency_ms=4000

start_fake_site "$fakesite" --latency-ms "$latency_ms"
start_private_display
start_application "$app"
set_folder="$home/Desktop/$set_id"

wait_for 20 "the main window" window_count_is Albumhaul 1
main_window=$(visible_windows_named Albumhaul)
xdotool windowfocus --sync "$main_window"

# The reader is a tool, not under test: what the display libraries keep at exit is theirs.
paint() {
    QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
        "$windowpaint" "$main_window" "$@" 2>>"$work/windowpaint.log"
}
# Most of the window is its background colour once it has drawn itself.
wait_for 10 "the window's first paint" paint >/dev/null
read -r background drawn_share < <(paint)
((drawn_share >= 50)) || fail "the window's commonest colour covers only ${drawn_share}%"
drawn() { (($(paint "$background") * 2 >= drawn_share)); }
wait_for 10 "the window to be drawn" drawn
remap() {
    xdotool windowunmap --sync "$main_window"
    xdotool windowmap --sync "$main_window"
}

# The check can fail: a window whose application is held still stays undrawn.
kill -STOP "$app_pid"
remap
undrawn_share=$(paint "$background")
kill -CONT "$app_pid"
((undrawn_share * 2 < drawn_share)) ||
    fail "an application held still still shows ${undrawn_share}% background: the check sees nothing"
wait_for 10 "the window to be drawn again" drawn

xdotool windowfocus --sync "$main_window"
xdotool type --delay 10 "$set_address"
xdotool key Return

# The folder is made once the set's pages are read; the photo's commands come next.
wait_for 60 "the set folder" test -d "$set_folder"
remap
wait_for 3 "the window to draw itself during the run" drawn
[[ ! -e $set_folder/README.TXT ]] || fail "the run was over before the window was checked"

finish_run_and_quit "$set_folder" "$main_window"

echo "PASS: the window drew itself again during a photo that took ${latency_ms} ms an answer"
