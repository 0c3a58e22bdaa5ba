#!/usr/bin/env bash
# The real application in a real X window: type a set's address, press Return, wait for
# the download, dismiss the completion box, quit with Ctrl+Q, then check the set folder
# file by file. Everything it starts runs against a private virtual display and the fake
# photo site, and is stopped by its process id when the script ends.
#
# usage: window_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY
set -euo pipefail

usage="usage: window_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie curl sha1sum cmp od
[[ -x $app ]] || fail "no application at $app"
[[ -x $fakesite ]] || fail "no fake site at $fakesite"

# 23 photos at 18 a page: the run has to walk to the second page.
set_id=72157600000000023
photo_count=23
set_address="http://www.flickr.com/photos/tester/sets/${set_id}/"

start_fake_site "$fakesite"
start_private_display
start_application "$app"

wait_for 20 "the main window" window_count_is Albumhaul 1
main_window=$(visible_windows_named Albumhaul)
xdotool windowfocus --sync "$main_window"

# The field opens with its whole text selected, so typing replaces it.
xdotool type --delay 10 "$set_address"
xdotool key Return

set_folder="$home/Desktop/$set_id"
wait_for 120 "README.TXT" test -s "$set_folder/README.TXT"
# The completion box bears the application's name too.
wait_for 20 "the completion box" window_count_is Albumhaul 2
xdotool key Return
wait_for 10 "the completion box to go away" window_count_is Albumhaul 1

xdotool windowfocus --sync "$main_window"
xdotool key ctrl+q
wait_for 10 "the application to quit after Ctrl+Q" application_exited
status=0
wait "$app_pid" || status=$?
[[ $status -eq 0 ]] || fail "the application exited with status $status"

# --- The set folder, file by file ---
expected_readme="The Flickr Set '${set_id}' was downloaded with ${photo_count} photos from url '${set_address}' by Albumhaul.  Why not donate a dollar?"
[[ $(cat "$set_folder/README.TXT") == "$expected_readme" ]] ||
    fail "README.TXT says: $(cat "$set_folder/README.TXT")"
[[ $(tail -c 1 "$set_folder/README.TXT" | od -An -c | tr -d ' ') == '\n' ]] ||
    fail "README.TXT does not end with a line end"

# The fake catalogue's naming: a photo id is the set id and k in three digits; its
# SHA-1 gives the secret (10 hex digits), the farm and the server.
large_name_and_address() {
    local photo_id hex farm server name
    photo_id="${set_id}$(printf '%03d' "$1")"
    hex=$(printf '%s' "$photo_id" | sha1sum | cut -c1-40)
    farm=$((1 + 16#${hex:20:2} % 9))
    server=$((1000 + (16#${hex:22:2} * 256 + 16#${hex:24:2}) % 9000))
    name="${photo_id}_${hex:0:10}_b.jpg"
    echo "$name http://farm${farm}.static.flickr.com/${server}/${name}"
}

mkdir -p "$work/served"
for ((k = 1; k <= photo_count; k++)); do
    read -r name address < <(large_name_and_address "$k")
    [[ -f $set_folder/large/$name ]] || fail "large/$name is missing"
    curl --silent --show-error --fail --max-time 10 --proxy "$proxy" -o "$work/served/$name" "$address" ||
        fail "the fake site does not serve $address"
    cmp -s "$work/served/$name" "$set_folder/large/$name" ||
        fail "large/$name differs from what the site served"
done
large_files=$(find "$set_folder/large" -type f | wc -l)
[[ $large_files -eq $photo_count ]] || fail "large/ holds $large_files files, not $photo_count"
medium_files=$(find "$set_folder/medium" -type f | wc -l)
[[ $medium_files -eq 0 ]] || fail "medium/ holds $medium_files files although every large image arrived"

echo "PASS: ${photo_count} photos downloaded through the window, README.TXT written, quit with Ctrl+Q"
