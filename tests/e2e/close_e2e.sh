#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window manager's close button during a run: the run stops after the photo under
# way, writes README.TXT as a cancelled run does, and the application exits with no
# completion box (a box would hold it open). Every photo left behind is whole.
#
# usage: close_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY
set -euo pipefail

usage="usage: close_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie openbox wmctrl xprop sha1sum
[[ -x $app ]] || fail "no application at $app"
[[ -x $fakesite ]] || fail "no fake site at $fakesite"

# Every answer comes 2 s late, and the site logs a request as it arrives: from the
# moment the second photo's page is asked for, that photo (its page, then its image)
# keeps the run busy for 4 s, in which the close request has to land.
set_id=72157600000000010
set_address="http://www.flickr.com/photos/tester/sets/${set_id}/"

start_fake_site "$fakesite" --latency-ms 2000 --log "$work/requests.txt"
start_private_display
# A real window manager turns wmctrl's request into the close button's WM_DELETE_WINDOW.
start_window_manager
start_application "$app"
set_folder="$home/Desktop/$set_id"

wait_for 20 "the main window" window_count_is Albumhaul 1
main_window=$(visible_windows_named Albumhaul)
xdotool windowactivate --sync "$main_window"
xdotool type --delay 10 "$set_address"
xdotool key Return

# Photo k's id begins its file name; its page is the first thing the run asks for it.
second_photo_id=$(name_of large-file "$set_id" 2)
second_photo_id=${second_photo_id%%_*}
second_photo_asked() { grep -qs "^GET http://www.flickr.com/photos/[^ ]*/${second_photo_id}/" "$work/requests.txt"; }
wait_for 60 "the second photo's page to be asked for" second_photo_asked
wmctrl -i -c "$main_window"
wait_for 30 "the application to quit after the close request" application_exited
status=0
wait "$app_pid" || status=$?
[[ $status -eq 0 ]] || fail "the application exited with status $status"

# The second photo's page, under way when the request came, does not answer within the
# second a stop allows (the site answers after 2 s): it is ended, and not counted.
photos=$(find "$set_folder/large" -type f | wc -l)
((photos == 1)) || fail "large/ holds $photos files, not the 1 fetched before the run stopped"
count=1
expected_readme="The Flickr Set '${set_id}' was downloaded with ${count} photos from url '${set_address}' by Albumhaul.  Why not donate a dollar?  The download was stopped before the end: 1 of the album's 10 photos are in the folder."
[[ $(cat "$set_folder/README.TXT") == "$expected_readme" ]] ||
    fail "README.TXT says: $(cat "$set_folder/README.TXT")"

for ((k = 1; k <= photos; k++)); do
    name=$(name_of large-file "$set_id" "$k")
    address=$(name_of large-address "$set_id" "$k")
    check_served "$set_folder/large/$name" "$address"
done
grep -q '"outcome": *"stopped"' "$set_folder/album.json" ||
    fail "album.json does not record a stopped run: $(head -c 300 "$set_folder/album.json")"
[[ -z $(find "$set_folder" -path "$set_folder/large" -prune -o -type f ! -name README.TXT ! -name album.json -print) ]] ||
    fail "files other than whole large photos, README.TXT and album.json were left"

echo "PASS: closed during photo 2, README.TXT counts 1, exited without the box"
