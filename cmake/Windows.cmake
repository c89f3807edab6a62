# The Windows build, cross-compiled with mingw-w64 (cmake/toolchains/) and tested under Wine.

# No runtime DLLs beside the programs: libstdc++, libgcc and winpthread go inside them, so
# that they import only the system's DLLs.
add_link_options(-static)
# A release's programs are stripped as they are linked: strip run on a PE file later stamps
# it anew, and the zip's copy would differ from the installer's.
add_link_options($<$<CONFIG:Release>:-s>)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# GoogleTest from Debian's sources, built with the cross compiler; its warnings are its own.
# It names its targets GTest::gtest and GTest::gtest_main, as the installed package does.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Every test program runs in this build folder's own Wine prefix, made once: test programs
# are run after linking to list their cases, so the prefix comes before them. A wineserver
# kept up for the test run, the fixture "wine", makes each start a tenth of a second.
if(CMAKE_CROSSCOMPILING AND TAVRIN_WINE)
    set(TAVRIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${TAVRIN_WINEPREFIX} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= ${TAVRIN_WINE})
    add_custom_command(OUTPUT ${TAVRIN_WINEPREFIX}/system.reg
        COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-up.sh ${TAVRIN_WINEPREFIX}
        COMMENT "Making the Wine prefix" VERBATIM)
    add_custom_target(wineprefix DEPENDS ${TAVRIN_WINEPREFIX}/system.reg)
endif()
