# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix thread model, so that
# std::thread and std::mutex are there); the tests run under wine64.
set(TAVRIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
