#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_package.sh BUILD_DIR: builds the Debian package from a built tree, unpacks it
# into a fresh folder, validates its desktop entry and metainfo, checks its
# dependencies and version, and starts the unpacked binary by the desktop entry's
# Exec line on a private virtual display until its window shows.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xsession.sh"

require_tools cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli \
    Xvfb xauth xdotool mcookie

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack could not build the package"
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

root="$work/root"
dpkg-deb -x "$deb" "$root"

# Libraries come from dpkg-shlibdeps, the engine's tools from the package's own list.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6core6 libc6 bash curl grep sed mawk; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

binary="$root/usr/bin/albumhaul"
[[ -x $binary ]] || fail "no usr/bin/albumhaul in the package"
for size in 16 32 48 64 128 256; do
    [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/albumhaul.png ]] ||
        fail "no ${size}x${size} icon"
done
[[ -f $root/usr/share/icons/hicolor/scalable/apps/albumhaul.svg ]] || fail "no scalable icon"

desktops=("$root"/usr/share/applications/*.desktop)
[[ ${#desktops[@]} -eq 1 && -f ${desktops[0]} ]] || fail "expected one desktop entry"
desktop=${desktops[0]}
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ ${#metainfos[@]} -eq 1 && -f ${metainfos[0]} ]] || fail "expected one metainfo file"
metainfo=${metainfos[0]}
desktop-file-validate "$desktop" >"$work/desktop-file-validate.log" 2>&1 ||
    fail "desktop-file-validate refused $(basename "$desktop")"
appstreamcli validate --no-net "$metainfo" >"$work/appstreamcli.log" 2>&1 ||
    fail "appstreamcli refused $(basename "$metainfo")"
[[ $(basename "$desktop" .desktop) == $(basename "$metainfo" .metainfo.xml) ]] ||
    fail "the desktop entry and the metainfo name different applications"

# One version everywhere: the package, the metainfo's release and --version.
version=$(dpkg-deb -f "$deb" Version)
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --version >"$work/version.out" ||
    fail "--version failed"
[[ $(cat "$work/version.out") == "Albumhaul $version" ]] ||
    fail "--version says '$(cat "$work/version.out")', the package $version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"

# The launcher's way in: the Exec line, its %u left empty, with the package's bin
# first on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ $exec_line == *%u* ]] || fail "the Exec line takes no address: $exec_line"
read -r -a command <<<"${exec_line//%u/}"
start_private_display
mkdir -p "$work/home/Desktop" "$work/cwd"
(
    cd "$work/cwd"
    exec env PATH="$root/usr/bin:$PATH" HOME="$work/home" QT_QPA_PLATFORM=xcb \
        "${command[@]}" >"$work/albumhaul.log" 2>&1
) &
app_pid=$!
pids+=("$app_pid")
wait_for 60 "the window named Albumhaul" window_count_is Albumhaul 1
application_exited && fail "the application ended by itself"
kill "$app_pid"
echo "package $(basename "$deb") checked"
