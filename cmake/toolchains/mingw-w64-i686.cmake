# Cross-builds for 32-bit Windows, for the maker's own 32-bit companion library. Nothing on
# this project's machines can run what it builds.
set(TAVRIN_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
# Its programs are built, never run: no emulator, so no test is listed or run.
set(TAVRIN_MINGW_NO_WINE ON)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
