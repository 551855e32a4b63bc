# What an install puts in place (dist/): the icon cutter on made-up backdrops, the
# bash completion, the tree `cmake --install` writes, and the Debian package.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME dist_icons
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/dist/icons_test.py
                 $<TARGET_FILE:kx_make_icons> ${CMAKE_SOURCE_DIR})

add_test(NAME dist_completion
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dist/completion.sh ${CMAKE_SOURCE_DIR}/dist/kretox-capture.bash)

add_test(NAME dist_installed_tree
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dist/installed_tree.sh ${CMAKE_BINARY_DIR})

add_test(NAME dist_debian_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dist/debian_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
# Both run `cmake --install`, which rewrites the build's install_manifest.txt.
set_tests_properties(dist_installed_tree dist_debian_package PROPERTIES TIMEOUT 300
                     RESOURCE_LOCK kx_install_manifest)
