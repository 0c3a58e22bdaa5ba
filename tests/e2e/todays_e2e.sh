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

name_of() { "$fakesite" --name "$@" || fail "fakesite --name $* failed"; }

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
    [[ -f $album_folder/large/$name ]] || fail "large/$name is missing"
    served=$(name_of image-bytes-sha1 "$address")
    saved=$(sha1sum "$album_folder/large/$name" | cut -d' ' -f1)
    [[ $saved == "$served" ]] || fail "large/$name differs from what the site serves at $address"
done
large_files=$(find "$album_folder/large" -type f | wc -l)
[[ $large_files -eq $photo_count ]] || fail "large/ holds $large_files files, not $photo_count"
medium_files=$(find "$album_folder/medium" -type f | wc -l)
[[ $medium_files -eq 0 ]] || fail "medium/ holds $medium_files files although every large image arrived"

echo "PASS: today's album of ${photo_count} photos (mode $mode, form $form) downloaded through the window, README.TXT written"
