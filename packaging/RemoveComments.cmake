# Run by cpack after its install: takes the .comment section (the compilers'
# names and versions) out of the programs and kmtool's helper, as Debian's dh_strip does.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/keymarsh/*")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_OBJCOPY} --remove-section=.comment ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not change ${program}")
  endif()
endforeach()
