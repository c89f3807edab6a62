# tavrin_install_command(TARGET): installs the program into the private folder, beside
# libDorvel.so, and a command in bin/ that is a relative link to it. The program finds its
# folder through /proc/self/exe, which names the file the link points to, so it loads the
# library from the private folder whichever way it was started.
# On Windows a program needs no command: it goes beside Dorvel.dll, at the top of the
# installation.
function(tavrin_install_command target)
    if(WIN32)
        install(TARGETS ${target} RUNTIME DESTINATION .)
        return()
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${TAVRIN_INSTALL_PRIVATEDIR})
    cmake_path(ABSOLUTE_PATH TAVRIN_INSTALL_PRIVATEDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
        OUTPUT_VARIABLE private_dir)
    file(RELATIVE_PATH command_target ${CMAKE_INSTALL_FULL_BINDIR} ${private_dir}/${target})
    set(command_link ${CMAKE_CURRENT_BINARY_DIR}/command/${target})
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/command)
    file(CREATE_LINK ${command_target} ${command_link} SYMBOLIC)
    install(FILES ${command_link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
