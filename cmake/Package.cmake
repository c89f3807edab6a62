# The Debian package: CPack's DEB generator over the project's install rules, so that the
# package holds whatever `cmake --install` installs, under /usr. `scripts/package` builds it
# into build/.

# Debian's documentation files: the copyright file, and a changelog whose version and date
# are this build's. Both compressed as Debian's policy asks (gzip -9n).
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(TAVRIN_PACKAGE_MAINTAINER "Tavrin developers <developers@tavrin.example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${TAVRIN_PACKAGE_MAINTAINER})

set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
# A timestamp that honours SOURCE_DATE_EPOCH, so that a rebuild can be reproducible.
string(TIMESTAMP tavrin_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/deb/changelog.in ${package_docs}/changelog @ONLY)
add_custom_command(OUTPUT ${package_docs}/changelog.gz
    COMMAND gzip -9nkf ${package_docs}/changelog
    DEPENDS ${package_docs}/changelog
    COMMENT "Compressing the package's changelog")
add_custom_target(tavrin_package_docs ALL DEPENDS ${package_docs}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/deb/copyright ${package_docs}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
# CPack installs through the build's preinstall target, which otherwise builds all first,
# tests included: the package needs only tavrin_package_contents, which scripts/package
# builds. The install rules install what was built, as `cmake --install` always does.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for a USB HID-to-UART bridge")
# The long description, in lines of at most 80 characters as Debian asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tavrin is a dialog for the Marovia HID_USB Bridge, a USB HID-to-UART bridge"
    "chip. It shows every byte that the bridge receives on its UART as hexadecimal"
    "text, and sends hexadecimal tokens, typed or loaded from a text file, to the"
    "bridge. Real bridges are reached through the kernel's hidraw interface."
    "."
    "The virtual-bridge tool attaches simulated bridges, whose UART is a"
    "pseudo-terminal or a loopback, for trying Tavrin without hardware.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps. Qt loads its platform
# plugins (xcb, wayland, offscreen) at run time, which dpkg-shlibdeps cannot see: without
# qt6-qpa-plugins the dialog cannot open on any display.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The maintainer scripts reload udev's rules, so that the bridge's rule takes effect.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/deb/postinst ${CMAKE_SOURCE_DIR}/packaging/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# tavrin_package_contents: what the install rules install, and nothing of the tests.
set(TAVRIN_PACKAGE_EXTRAS tavrin_man_pages tavrin_package_docs)
include(${CMAKE_SOURCE_DIR}/cmake/PackageContents.cmake)
