# A build tool over the indexed picture PNGs (indexed_png.h), built for the build
# machine and run from build/tools as NAME.
function(kx_add_picture_tool target name source)
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source}
                           ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/indexed_png.cpp)
  target_link_libraries(${target} PRIVATE PNG::PNG)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()
