# Run by `cmake --install` (and by CPack): the installed vorn-xp's desktop files, written by
# the program's own code for the prefix being installed to, so they name that program.
# VORN_CLI (the built vorn) is set by the install code before this script.
set(share "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VORN_DATADIR}")
set(program "${CMAKE_INSTALL_PREFIX}/${VORN_BINDIR}/vorn-xp")
execute_process(COMMAND "${VORN_CLI}" desktop-files "${share}" --program "${program}"
                OUTPUT_VARIABLE written ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vorn desktop-files failed (${status}): ${error}")
endif()
string(REPLACE "\n" ";" written "${written}")
foreach(name IN LISTS written)
  if(name)
    message(STATUS "Installing: ${share}/${name}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${share}/${name}")
  endif()
endforeach()
