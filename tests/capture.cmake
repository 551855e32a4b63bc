# kretox-capture: its parts in kx_tests, and the whole program run as ctest tests.
target_link_libraries(kx_tests PRIVATE kx_capture)

add_test(NAME capture_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/capture_end_to_end.sh $<TARGET_FILE:kretox-capture>)
set_tests_properties(capture_end_to_end PROPERTIES TIMEOUT 600)
