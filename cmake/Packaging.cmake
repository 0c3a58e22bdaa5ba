# SPDX-License-Identifier: MIT
# Installation as a desktop application (binary, desktop entry, icons, AppStream
# metainfo) and the Debian package built from it by CPack. The version is the
# project's own, set once in project().
include(GNUInstallDirs)

# Placeholders like the donation page: a distributor sets their own.
set(ALBUMHAUL_APP_ID "org.example.Albumhaul"
    CACHE STRING "Reverse-DNS identifier of the desktop entry, metainfo and macOS bundle")
set(ALBUMHAUL_HOMEPAGE "https://example.org/albumhaul"
    CACHE STRING "Home page named by the metainfo and the package")
set(ALBUMHAUL_SCREENSHOTS_URL "${ALBUMHAUL_HOMEPAGE}/screenshots"
    CACHE STRING "Where the images of docs/screenshots are published")
set(ALBUMHAUL_RELEASE_DATE "2026-12-13")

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

set(CPACK_PACKAGE_NAME albumhaul)
set(CPACK_PACKAGE_VENDOR "Albumhaul")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Download every photo of a Flickr set to your Desktop")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ALBUMHAUL_HOMEPAGE}")
set(CPACK_PACKAGE_CONTACT "Albumhaul maintainers <albumhaul@example.org>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine runs these through bash; no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bash, curl, grep, sed, mawk, coreutils")
set(CPACK_PACKAGE_DESCRIPTION
    "Albumhaul downloads every photo of a Flickr photo set (an album) into a folder named \
after the set on your Desktop, from a window or from a terminal.")
include(CPack)
