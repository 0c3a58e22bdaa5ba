# SPDX-License-Identifier: MIT
# Installation as a desktop application (binary, desktop entry, icons, AppStream
# metainfo, man page, bash completion, copyright and changelog) and the Debian package
# built from it by CPack. The release is described once, here and in project(); the
# metainfo, the changelog and the man page take it from here.
include(GNUInstallDirs)

# albumhaul_release_time(DATE RFC2822_VAR EPOCH_VAR): noon UTC of DATE (YYYY-MM-DD) as
# a Debian changelog writes it and as seconds since 1970, for reproducible dates.
function(albumhaul_release_time date rfc2822_var epoch_var)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "A release date is YYYY-MM-DD, not \"${date}\"")
    endif()
    set(year_text ${CMAKE_MATCH_1})
    set(month_text ${CMAKE_MATCH_2})
    set(day_text ${CMAKE_MATCH_3})
    # "1" in front and 100 off: math would take a leading zero for octal.
    math(EXPR year "${year_text}")
    math(EXPR month "1${month_text} - 100")
    math(EXPR day "1${day_text} - 100")
    # Days since 1970 from the civil date, the year counted from March so that a leap
    # day comes last.
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month_from_march "${month} + 9")
    else()
        math(EXPR month_from_march "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
        "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")

    set(weekdays Thu Fri Sat Sun Mon Tue Wed) # 1970-01-01 was a Thursday
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    math(EXPR weekday "${days} % 7")
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    math(EXPR epoch "${days} * 86400 + 43200")
    set(${rfc2822_var}
        "${weekday_name}, ${day_text} ${month_name} ${year_text} 12:00:00 +0000" PARENT_SCOPE)
    set(${epoch_var} ${epoch} PARENT_SCOPE)
endfunction()

# Placeholders like the donation page: a distributor sets their own.
set(ALBUMHAUL_APP_ID "org.example.Albumhaul"
    CACHE STRING "Reverse-DNS identifier of the desktop entry, metainfo and macOS bundle")
set(ALBUMHAUL_HOMEPAGE "https://example.org/albumhaul"
    CACHE STRING "Home page named by the metainfo and the package")
set(ALBUMHAUL_SCREENSHOTS_URL "${ALBUMHAUL_HOMEPAGE}/screenshots"
    CACHE STRING "Where the images of docs/screenshots are published")
set(ALBUMHAUL_RELEASE_DATE "2026-12-13")
set(ALBUMHAUL_RELEASE_NOTE "Initial release.")
set(ALBUMHAUL_MAINTAINER "Albumhaul maintainers <albumhaul@example.org>")
albumhaul_release_time(${ALBUMHAUL_RELEASE_DATE} albumhaul_release_rfc2822 albumhaul_release_epoch)

set(albumhaul_data ${PROJECT_SOURCE_DIR}/data)
set(albumhaul_icon_sizes 16 24 32 48 64 128 256)

configure_file(${albumhaul_data}/albumhaul.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/data/${ALBUMHAUL_APP_ID}.metainfo.xml @ONLY)

install(FILES ${albumhaul_data}/albumhaul.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    RENAME ${ALBUMHAUL_APP_ID}.desktop)
install(FILES ${PROJECT_BINARY_DIR}/data/${ALBUMHAUL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${albumhaul_data}/icons/albumhaul.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS albumhaul_icon_sizes)
    install(FILES ${albumhaul_data}/icons/albumhaul-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME albumhaul.png)
endforeach()

# Where bash-completion looks under any prefix ($XDG_DATA_DIRS), and what
# `pkg-config --variable=completionsdir bash-completion` says under /usr.
install(FILES ${albumhaul_data}/albumhaul.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME albumhaul)

# The copyright file in Debian's machine-readable format, its licence text taken from
# LICENSE so that it is written once.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE albumhaul_license)
if(NOT albumhaul_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by the licence")
endif()
set(albumhaul_copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n\n" "\n.\n" albumhaul_license_body "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " albumhaul_license_body " ${albumhaul_license_body}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/data/copyright CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Albumhaul
Upstream-Contact: ${ALBUMHAUL_MAINTAINER}
Source: ${ALBUMHAUL_HOMEPAGE}

Files: *
Copyright: ${albumhaul_copyright_holder}
License: Expat
Comment: The MIT licence, SPDX-License-Identifier: MIT.

License: Expat
${albumhaul_license_body}
]])
set(albumhaul_docdir ${CMAKE_INSTALL_DATADIR}/doc/albumhaul)
install(FILES ${PROJECT_BINARY_DIR}/data/copyright DESTINATION ${albumhaul_docdir})

# The package's changelog: this release, from the facts above. The package is built
# from this tree, so Debian calls it native: its version is the project's own, with no
# Debian revision, and its changelog is changelog.gz (changelog.Debian.gz is for a
# package of someone else's source).
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/data/changelog CONTENT [[
albumhaul (${PROJECT_VERSION}) unstable; urgency=medium

  * ${ALBUMHAUL_RELEASE_NOTE}

 -- ${ALBUMHAUL_MAINTAINER}  ${albumhaul_release_rfc2822}
]])
find_program(ALBUMHAUL_GZIP gzip REQUIRED)
set(albumhaul_compressed_docs ${PROJECT_BINARY_DIR}/data/changelog.gz)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/changelog.gz
    COMMAND ${ALBUMHAUL_GZIP} -9nkf changelog
    DEPENDS ${PROJECT_BINARY_DIR}/data/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/data
    VERBATIM)
install(FILES ${PROJECT_BINARY_DIR}/data/changelog.gz DESTINATION ${albumhaul_docdir})

# The man page, from the program's own --help and --version and data/albumhaul.h2m,
# dated by the release. A sanitized build has no business with it.
find_program(ALBUMHAUL_HELP2MAN help2man)
if(NOT ALBUMHAUL_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
    if(NOT ALBUMHAUL_HELP2MAN)
        message(WARNING "help2man was not found: no man page is made or installed")
    else()
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/albumhaul.1.gz
            COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                SOURCE_DATE_EPOCH=${albumhaul_release_epoch}
                ${ALBUMHAUL_HELP2MAN} --no-info --section=1
                --include=${albumhaul_data}/albumhaul.h2m --output=albumhaul.1
                $<TARGET_FILE:albumhaul>
            COMMAND ${ALBUMHAUL_GZIP} -9nkf albumhaul.1
            DEPENDS albumhaul ${albumhaul_data}/albumhaul.h2m
            WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/data
            VERBATIM)
        list(APPEND albumhaul_compressed_docs ${PROJECT_BINARY_DIR}/data/albumhaul.1.gz)
        install(FILES ${PROJECT_BINARY_DIR}/data/albumhaul.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endif()
add_custom_target(albumhaul_docs ALL DEPENDS ${albumhaul_compressed_docs})

set(CPACK_PACKAGE_NAME albumhaul)
set(CPACK_PACKAGE_VENDOR "Albumhaul")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Download every photo of a Flickr set to your Desktop")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ALBUMHAUL_HOMEPAGE}")
set(CPACK_PACKAGE_CONTACT "${ALBUMHAUL_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine runs these through bash; no library dependency names them. bash, grep,
# sed and coreutils are essential: every Debian system has them, undeclared.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "curl, mawk")
set(CPACK_PACKAGE_DESCRIPTION
    "Albumhaul downloads every photo of a Flickr photo set (an album) into a folder
named after the set on your Desktop, from a window or from a terminal.")
include(CPack)
