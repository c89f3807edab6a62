# Warnings are errors in the project's own code; third-party headers come in as
# system includes through their imported targets and stay quiet.
function(tavrin_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror)
endfunction()
