# Whole-build sanitizer modes, one per build folder, chosen when the folder is configured:
#
#   -DTAVRIN_SANITIZE=address,undefined   AddressSanitizer, its leak checker and
#                                         UndefinedBehaviorSanitizer
#   -DTAVRIN_SANITIZE=thread              ThreadSanitizer
#   -DTAVRIN_SANITIZE=fuzzer              clang only: libFuzzer's coverage with ASan and
#                                         UBSan, and the fuzz targets of fuzz/
#
# Instrumented and plain code must not be mixed in one process (libDorvel.so is loaded
# into the tests), so the flags are set for the whole folder before any target exists.
# The default folder sets none. Every report is fatal: a run that reports anything fails.
set(TAVRIN_SANITIZE "" CACHE STRING
    "Sanitizers for the whole build: empty, address,undefined, thread or fuzzer")
set_property(CACHE TAVRIN_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread" "fuzzer")

if(TAVRIN_SANITIZE STREQUAL "address,undefined")
    set(tavrin_sanitizers address,undefined)
elseif(TAVRIN_SANITIZE STREQUAL "thread")
    set(tavrin_sanitizers thread)
elseif(TAVRIN_SANITIZE STREQUAL "fuzzer")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TAVRIN_SANITIZE=fuzzer needs clang: configure with CXX=clang++")
    endif()
    # Only the fuzz targets link libFuzzer's main; everything they link is instrumented.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(tavrin_sanitizers address,undefined)
elseif(NOT TAVRIN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TAVRIN_SANITIZE: unknown mode '${TAVRIN_SANITIZE}'")
endif()

if(DEFINED tavrin_sanitizers)
    # A report names functions, files and lines, which line tables alone give (-g1, after
    # the build type's -g, wins); without the rest of the debug information the folder
    # builds about a sixth faster.
    add_compile_options(-fsanitize=${tavrin_sanitizers} -fno-sanitize-recover=all
        -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=${tavrin_sanitizers} -fno-sanitize-recover=all)
endif()

# The tests of code that runs without Qt carry the label qt_free, and the target
# qt_free_tests builds them alone, so that a ThreadSanitizer build can leave Qt out: its
# libraries are not instrumented, and their synchronisation is invisible to it. The
# folders exist only once tests/ is read, hence the deferred call.
function(tavrin_qt_free_tests)
    add_custom_target(qt_free_tests)
    foreach(folder tests/pure tests/support tests/core tests/dorvel/posix tests/tty)
        if(NOT EXISTS ${CMAKE_BINARY_DIR}/${folder})
            continue()
        endif()
        set_property(DIRECTORY ${folder} APPEND PROPERTY LABELS qt_free)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        if(targets)
            add_dependencies(qt_free_tests ${targets})
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL tavrin_qt_free_tests)
