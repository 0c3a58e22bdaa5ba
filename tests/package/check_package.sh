#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_package.sh BUILD_DIR: builds the Debian package from a built tree, runs lintian
# on it, unpacks it into a fresh folder, validates its desktop entry and metainfo,
# checks its dependencies, version, man page and bash completion, and starts the
# unpacked binary by the desktop entry's Exec line on a private virtual display until
# its window shows.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xsession.sh"

require_tools cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli \
    lintian man readelf Xvfb xauth xdotool mcookie
bash_completion=/usr/share/bash-completion/bash_completion
[[ -f $bash_completion ]] || fail "bash-completion is not installed"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack could not build the package"
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# What a distribution would send back: no error and no warning. Informational tags
# (hardening the distribution's own flags add, say) are left to it.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian found errors or warnings: $(grep -E '^[EW]: ' "$work/lintian.log")"

root="$work/root"
dpkg-deb -x "$deb" "$root"

# Libraries come from dpkg-shlibdeps, the engine's tools from the package's own list
# (the essential ones, bash, grep, sed and coreutils, go without saying).
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6core6 libc6 curl mawk; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

binary="$root/usr/bin/albumhaul"
[[ -x $binary ]] || fail "no usr/bin/albumhaul in the package"
readelf -d "$binary" >"$work/dynamic.txt"
! grep -Eq '\((RUNPATH|RPATH)\)' "$work/dynamic.txt" ||
    fail "the installed binary has a library path: $(grep -E 'R(UN)?PATH' "$work/dynamic.txt")"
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
# Hints too (two main categories would list the application twice).
desktop-file-validate "$desktop" >"$work/desktop-file-validate.log" 2>&1 ||
    fail "desktop-file-validate refused $(basename "$desktop")"
[[ ! -s $work/desktop-file-validate.log ]] ||
    fail "desktop-file-validate: $(cat "$work/desktop-file-validate.log")"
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

# The man page: made from this binary's --help and --version, and man renders it
# without a warning.
manpage="$root/usr/share/man/man1/albumhaul.1.gz"
[[ -f $manpage ]] || fail "no man page"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" >"$work/man.txt" 2>"$work/man.log" ||
    fail "man could not render the man page"
[[ ! -s $work/man.log ]] || fail "man warns: $(cat "$work/man.log")"
for text in "albumhaul - download every photo" "--no-window" "EXIT STATUS" "FILES" \
    "Albumhaul $version"; do
    grep -qF -- "$text" "$work/man.txt" || fail "the man page lacks '$text'"
done

# bash completion from the package, as an interactive shell would load it: the
# options come from the binary's --help, and -o/--output complete folders only.
completion="$root/usr/share/bash-completion/completions/albumhaul"
[[ -f $completion ]] || fail "no bash completion"
mkdir -p "$work/completion/a folder" "$work/completion/another"
touch "$work/completion/a file"
complete_words() {
    (
        cd "$work/completion"
        PATH="$root/usr/bin:$PATH" bash --norc --noprofile -c '
            source "$1" && source "$2" || exit 1
            shift 2
            COMP_WORDS=("$@")
            COMP_CWORD=$(($# - 1))
            COMP_LINE="$*"
            COMP_POINT=${#COMP_LINE}
            _albumhaul albumhaul "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf "%s\n" "${COMPREPLY[@]}" | sort' \
            bash "$bash_completion" "$completion" "$@"
    ) 2>"$work/completion.log"
}
[[ $(complete_words albumhaul --no) == --no-window ]] ||
    fail "--no does not complete to --no-window: $(complete_words albumhaul --no)"
[[ $(complete_words albumhaul --vers) == --version ]] || fail "--vers does not complete to --version"
[[ $(complete_words albumhaul --ver) == $'--verbose\n--version' ]] ||
    fail "--ver does not complete to --verbose and --version: $(complete_words albumhaul --ver)"
for option in -o --output; do
    [[ $(complete_words albumhaul "$option" "") == $'a folder\nanother' ]] ||
        fail "$option does not complete folders only: $(complete_words albumhaul "$option" "")"
done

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
