# What a Windows user installs: CPack's ZIP and NSIS generators over the project's install
# rules, so that both hold whatever `cmake --install` installs: Tavrin.exe, Dorvel.dll and
# virtual-bridge.exe in one folder, and a short read-me. `scripts/package` leaves them in
# build-windows/: Tavrin-VERSION-win64.zip and Tavrin-VERSION-win64.exe.

install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME Tavrin)
set(CPACK_PACKAGE_VENDOR "Tavrin developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for a USB HID-to-UART bridge")
# A 64-bit build: the 64-bit Program Files, and the name says which.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(tavrin_windows_arch win64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    # The installer itself is a 64-bit program, like what it installs.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
else()
    set(tavrin_windows_arch win32)
endif()
set(CPACK_PACKAGE_FILE_NAME Tavrin-${PROJECT_VERSION}-${tavrin_windows_arch})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tavrin)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tavrin)

set(CPACK_GENERATOR ZIP NSIS)
# The zip unpacks into a folder of its own name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The programs are stripped at link time (cmake/Windows.cmake).
# CPack installs through the build's preinstall target, which otherwise builds all first,
# tests included: the package needs only tavrin_package_contents.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The installer: a Start-menu entry for the program, an uninstaller, and no change to PATH.
# The entry's target is the program in the installation's folder itself, where the install
# rules put it (CPack's NSIS generator would otherwise look for it in a bin folder).
set(CPACK_PACKAGE_EXECUTABLES Tavrin Tavrin)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME Tavrin)
set(CPACK_NSIS_PACKAGE_NAME Tavrin)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_INSTALLED_ICON_NAME Tavrin.exe)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The uninstaller deletes the program's key under the vendor's, and then the vendor's key
# once nothing else of the vendor's is left in it. (Single quotes: CPack passes double
# ones on badly; a new line between commands, since a list's semicolon starts an NSIS
# comment.)
string(JOIN "\n" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'"
    "DeleteRegKey /ifempty SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}'")
include(CPack)

set(TAVRIN_PACKAGE_EXTRAS "")
include(${CMAKE_SOURCE_DIR}/cmake/PackageContents.cmake)
