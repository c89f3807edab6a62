# Warnings are errors in the project's own code; third-party headers come in as
# system includes through their imported targets and stay quiet. A packager building with
# another compiler or other flags turns TAVRIN_WERROR off, so that a warning the project
# has not met yet is shown without stopping the package build.
option(TAVRIN_WERROR "Treat the project's compiler warnings as errors" ON)

function(tavrin_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
    if(TAVRIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
