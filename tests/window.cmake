# The window host: unit tests of its parts, and the real window under a virtual X
# server, driven by xdotool: with a test routine of its own, and with the intro itself.
file(GLOB KX_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*_test.cpp)
add_executable(kx_window_tests ${KX_WINDOW_TEST_SOURCES} $<TARGET_OBJECTS:kx_host_sdl>)
target_link_libraries(kx_window_tests PRIVATE kx_host_sdl kx_picture GTest::gtest GTest::gtest_main)
set_target_properties(kx_window_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(kx_window_tests DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

add_executable(kx_window_routine ${CMAKE_CURRENT_SOURCE_DIR}/window/routine.cpp $<TARGET_OBJECTS:kx_host_sdl>)
target_link_libraries(kx_window_routine PRIVATE kx_host_sdl kx_picture)
set_target_properties(kx_window_routine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

find_package(X11 REQUIRED)
add_executable(kx_window_close ${CMAKE_CURRENT_SOURCE_DIR}/window/close_window.c)
target_link_libraries(kx_window_close PRIVATE X11::X11)
set_target_properties(kx_window_close PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

add_test(NAME window_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/end_to_end.sh
                 $<TARGET_FILE:kx_window_routine> $<TARGET_FILE:kx_window_close>)
set_tests_properties(window_end_to_end PROPERTIES TIMEOUT 120)

add_test(NAME intro_window_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/intro_end_to_end.sh
                 $<TARGET_FILE:kretox-intro> $<TARGET_FILE:kx_window_close>)
set_tests_properties(intro_window_end_to_end PROPERTIES TIMEOUT 120)
