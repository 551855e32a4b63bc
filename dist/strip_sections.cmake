# Run by cpack on the package's staged tree, after its own strip: removes the sections
# dh_strip removes from a program, the compilers' .comment and the empty .note.
foreach(program ${CPACK_KX_PROGRAMS})
  file(GLOB staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${program}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${program}")
  if(NOT staged)
    message(FATAL_ERROR "strip_sections: ${program} is not in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  endif()
  foreach(file ${staged})
    execute_process(COMMAND ${CPACK_KX_OBJCOPY} --remove-section=.comment --remove-section=.note ${file}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "strip_sections: ${CPACK_KX_OBJCOPY} failed on ${file}")
    endif()
  endforeach()
endforeach()
