#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real mouse clicks on "Get The Set!": a double-click starts the run and the second click
# of it does not stop it; a click on the button during the run, which reads "Stop" then,
# stops it after the photo under way, and README.TXT reports a stopped run.
#
# usage: stop_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY
set -euo pipefail

usage="usage: stop_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie sha1sum
[[ -x $app ]] || fail "no application at $app"
[[ -x $fakesite ]] || fail "no fake site at $fakesite"

# Every answer comes 2 s late: the double-click's second click lands while the run reads
# the set's page, and the Stop click while the second photo keeps the run busy.
set_id=72157600000000010
set_address="http://www.flickr.com/photos/tester/sets/${set_id}/"

start_fake_site "$fakesite" --latency-ms 2000 --log "$work/requests.txt"
start_private_display
start_application "$app"
set_folder="$home/Desktop/$set_id"

wait_for 20 "the main window" window_count_is Albumhaul 1
main_window=$(visible_windows_named Albumhaul)
xdotool windowfocus --sync "$main_window"
xdotool type --delay 10 "$set_address"

# The button's middle: the client area, 200 pixels high, sits under the menu bar; the
# button spans 78 to 113 of it.
window_height=$(xdotool getwindowgeometry --shell "$main_window" | sed -n 's/^HEIGHT=//p')
button_y=$((window_height - 200 + 95))
xdotool mousemove --window "$main_window" 200 "$button_y"
xdotool click --repeat 2 --delay 80 1

second_photo_id=$(name_of large-file "$set_id" 2)
second_photo_id=${second_photo_id%%_*}
second_photo_asked() { grep -qs "^GET http://www.flickr.com/photos/[^ ]*/${second_photo_id}/" "$work/requests.txt"; }
wait_for 60 "the second photo's page to be asked for (a double-click must not stop the run)" second_photo_asked
xdotool click 1

wait_for 30 "README.TXT" test -s "$set_folder/README.TXT"
photos=$(find "$set_folder/large" -type f | wc -l)
((photos == 1)) || fail "large/ holds $photos files, not the 1 fetched before the run stopped"
expected_readme="The Flickr Set '${set_id}' was downloaded with 1 photos from url '${set_address}' by Albumhaul.  Why not donate a dollar?  The download was stopped before the end: 1 of the album's 10 photos are in the folder."
[[ $(cat "$set_folder/README.TXT") == "$expected_readme" ]] ||
    fail "README.TXT says: $(cat "$set_folder/README.TXT")"
check_served "$set_folder/large/$(name_of large-file "$set_id" 1)" "$(name_of large-address "$set_id" 1)"

finish_run_and_quit "$set_folder" "$main_window"
echo "PASS: a double-click started the run, a click on Stop stopped it after photo 1"
