# Writes a man page (section 1, gzipped) from a program's own --help, so the page says what the
# program says; for `vorn` each command's --help follows as a section of its own.
# cmake -DPROGRAM=path -DNAME=vorn -DSUMMARY=... -DVERSION=... -DDATE=YYYY-MM-DD
#       -DSEE_ALSO=other -DCOMMANDS=ON|OFF -DOUT=vorn.1 -P manpage.cmake
cmake_minimum_required(VERSION 3.25)

function(help_of out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${status}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text shown as it is: backslashes and minus signs escaped, no line read as a request.
function(roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" name_roff "${NAME}")
set(page ".\\\" Made from `${NAME} --help` by the build; edit the program's help, not this page.\n")
string(APPEND page ".TH ${title} 1 \"${DATE}\" \"VORN XP ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${name_roff} \\- ${SUMMARY}\n")
help_of(help --help)
roff_literal(body "${help}")
string(APPEND page ".SH DESCRIPTION\n${body}")

if(COMMANDS)
  string(APPEND page ".SH COMMANDS\n")
  string(REGEX MATCH "Commands:\n(  [^\n]*\n)+" listing "${help}")
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${listing}")
  foreach(command ${names})
    string(STRIP "${command}" command)
    help_of(command_help ${command} --help)
    roff_literal(command_body "${command_help}")
    string(REPLACE "-" "\\-" command_roff "${command}")
    string(APPEND page ".SS \"${name_roff} ${command_roff}\"\n${command_body}")
  endforeach()
endif()

string(APPEND page ".SH FILES\n"
       ".TP\n.I ~/.config/vorn\\-xp/vorn.conf\n"
       "the settings (\\fB$XDG_CONFIG_HOME\\fR); system defaults in \\fI/etc/xdg/vorn\\-xp/vorn.conf\\fR\n"
       ".TP\n.I ~/.local/share/vorn\\-xp/\n"
       "the data and scratch folder (\\fB$XDG_DATA_HOME\\fR), holding the password store \\fIpm.dat\\fR\n")
string(APPEND page ".SH \"SEE ALSO\"\n.BR ${SEE_ALSO} (1)\n")
string(REPLACE "-" "\\-" see_roff "${SEE_ALSO}")
string(REPLACE ".BR ${SEE_ALSO} (1)" ".BR ${see_roff} (1)" page "${page}")

file(WRITE "${OUT}" "${page}")
# Debian's way: maximum compression, no name or time stamp in the header.
execute_process(COMMAND gzip -9nf "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
