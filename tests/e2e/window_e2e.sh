#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real application in a real X window, started as a launcher starts it, with a set's
# address on its command line: only Return is pressed, then the download is waited for,
# the completion box dismissed, the application quit with Ctrl+Q and the set folder
# checked file by file. Everything it starts runs against a private virtual display and
# the fake photo site, and is stopped by its process id when the script ends.
#
# usage: window_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY
set -euo pipefail

usage="usage: window_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie sha1sum od
[[ -x $app ]] || fail "no application at $app"
[[ -x $fakesite ]] || fail "no fake site at $fakesite"

# 23 photos at 18 a page: the run has to walk to the second page.
set_id=72157600000000023
photo_count=23
set_address="http://www.flickr.com/photos/tester/sets/${set_id}/"

start_fake_site "$fakesite" --log "$work/requests.txt"
start_private_display
start_application "$app" "$set_address"

wait_for 20 "the main window" window_count_is Albumhaul 1
main_window=$(visible_windows_named Albumhaul)
# Docks match the running window to its launcher by the desktop entry's StartupWMClass.
desktop_entry="$(dirname "${BASH_SOURCE[0]}")/../../data/albumhaul.desktop"
wm_class=$(grep -m 1 '^StartupWMClass=' "$desktop_entry" | cut -d= -f2)
[[ -n $wm_class ]] || fail "the desktop entry names no StartupWMClass"
xprop -id "$main_window" WM_CLASS | grep -q ", \"$wm_class\"\$" ||
    fail "the window's WM_CLASS is not $wm_class: $(xprop -id "$main_window" WM_CLASS)"
xdotool windowfocus --sync "$main_window"
# The address waits in the field, selected; nothing may have asked the site for it yet.
[[ ! -s $work/requests.txt ]] || fail "the run started before Return: $(head -n 1 "$work/requests.txt")"
xdotool key Return

set_folder="$home/Desktop/$set_id"
finish_run_and_quit "$set_folder" "$main_window"

# --- The set folder, file by file ---
check_readme "$set_folder" "$set_id" "$photo_count" "$set_address"
for ((k = 1; k <= photo_count; k++)); do
    name=$(name_of large-file "$set_id" "$k")
    address=$(name_of large-address "$set_id" "$k")
    check_served "$set_folder/large/$name" "$address"
done
check_only_large "$set_folder" "$photo_count"

echo "PASS: ${photo_count} photos downloaded from the address on the command line and Return, README.TXT written, quit with Ctrl+Q"
