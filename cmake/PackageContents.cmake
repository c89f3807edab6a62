# tavrin_package_contents builds what the install rules install, and nothing of the tests:
# every program and shared library that the folders of the product define, whatever they
# add later, and the targets named in TAVRIN_PACKAGE_EXTRAS (documents, manual pages). It
# is made once every folder has been read.
function(tavrin_product_binaries dir out)
    set(binaries "")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
            list(APPEND binaries ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        if(NOT subdir MATCHES "/(tests|bench|fuzz)$")
            tavrin_product_binaries(${subdir} sub_binaries)
            list(APPEND binaries ${sub_binaries})
        endif()
    endforeach()
    set(${out} ${binaries} PARENT_SCOPE)
endfunction()

function(tavrin_add_package_contents)
    tavrin_product_binaries(${CMAKE_SOURCE_DIR} binaries)
    add_custom_target(tavrin_package_contents)
    add_dependencies(tavrin_package_contents ${binaries} ${TAVRIN_PACKAGE_EXTRAS})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tavrin_add_package_contents)
