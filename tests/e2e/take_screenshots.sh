#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's pictures of the real application on a private virtual display, with
# a window manager so that the windows wear their frames: the main window, the
# Instructions window and a finished run. Not a test: run it by hand after a change to
# the windows, and look at the pictures.
#
# usage: take_screenshots.sh ALBUMHAUL_BINARY FAKESITE_BINARY OUTPUT_FOLDER
# Needs xvfb, xdotool, xauth, openbox and imagemagick.
set -euo pipefail

usage="usage: take_screenshots.sh ALBUMHAUL_BINARY FAKESITE_BINARY OUTPUT_FOLDER"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
output=$(realpath "${3:?$usage}")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie openbox import convert
mkdir -p "$output"

set_address="http://www.flickr.com/photos/tester/sets/72157600000000023/"

start_fake_site "$fakesite"
start_private_display
start_window_manager
start_application "$app"

# Pictures are taken once drawing has settled: nothing here signals the last paint.
settle() { sleep 0.5; }

# The windows on an otherwise empty (black) screen, cut to what they cover.
shoot_screen() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -trim +repage "$output/$1"
    echo "wrote $output/$1"
}

# One window with its frame, whatever lies around it.
shoot_window() {
    import -frame -window "$2" "$output/$1"
    echo "wrote $output/$1"
}

wait_for 20 "the main window" window_count_is Albumhaul 1
main_window=$(visible_windows_named Albumhaul)
xdotool windowactivate --sync "$main_window"
settle
shoot_screen main-window.png

# The field has the focus: two Tabs lead to "Instructions / About".
xdotool key Tab Tab space
wait_for 10 "the Instructions window" window_count_is Instructions 1
instructions=$(visible_windows_named Instructions)
settle
shoot_window instructions.png "$instructions"

# A click anywhere in it puts it away.
xdotool mousemove --window "$instructions" 250 200 click 1
wait_for 10 "the Instructions window to go away" window_count_is Instructions 0

xdotool windowactivate --sync "$main_window"
xdotool key Tab Tab # past "Donate a Dollar!" round to the field, which then selects its text
xdotool type --delay 10 "$set_address"
xdotool key Return
wait_for 120 "README.TXT" test -s "$home/Desktop/72157600000000023/README.TXT"
wait_for 20 "the completion box" window_count_is Albumhaul 2
settle
shoot_screen finished-run.png
