#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Today's album through the real window: paste an album's https address, press Return,
# wait for the download, dismiss the completion box, quit with Ctrl+Q, then check the
# album folder file by file against what the fake site serves.
#
# usage: todays_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY [MODE FORM]
# MODE and FORM are the fake site's (see tests/support/client/fakesite.h): by default a
# public album written as now, listed by the API.
set -euo pipefail

usage="usage: todays_e2e.sh ALBUMHAUL_BINARY FAKESITE_BINARY [MODE FORM]"
app=$(realpath "${1:?$usage}")
fakesite=$(realpath "${2:?$usage}")
mode=${3:-0}
form=${4:-0}
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

require_tools Xvfb xdotool xauth mcookie sha1sum od openssl
[[ -x $app ]] || fail "no application at $app"
[[ -x $fakesite ]] || fail "no fake site at $fakesite"

# An album of 12 photos, fetched in batches of five; every one of them is listed,
# whether by the API or from the page.
photo_count=12
album_id=$(name_of album-id-in-form "$mode" "$photo_count" "$form")
album_address="https://www.flickr.com/photos/tester/albums/${album_id}"

start_fake_site "$fakesite"
start_private_display
start_application "$app"

type_address_and_run "$album_address"

album_folder="$home/Desktop/$album_id"
finish_run_and_quit "$album_folder" "$main_window"

check_readme "$album_folder" "$album_id" "$photo_count" "$album_address"

for ((k = 1; k <= photo_count; k++)); do
    name=$(name_of album-file "$album_id" "$k" b)
    address=$(name_of album-address "$album_id" "$k" b)
    check_served "$album_folder/large/$name" "$address"
done
check_only_large "$album_folder" "$photo_count"

echo "PASS: today's album of ${photo_count} photos (mode $mode, form $form) downloaded through the window, README.TXT written"
