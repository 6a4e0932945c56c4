# cmake -DCOMMAND=<list> -DEXPECTED=<code> -DOUTPUT=<file stem> [-DMESSAGE=<regex>]
# -P exit_code.cmake: passes when the command exits with that code and, if
# asked, says MESSAGE on standard error. The output goes to files, never
# into a pipe, which a program under Wine may wait on for ever.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_FILE ${OUTPUT}.out ERROR_FILE ${OUTPUT}.err)
file(READ ${OUTPUT}.err err)
message("${err}")
if(NOT code STREQUAL EXPECTED)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "no message matching ${MESSAGE}")
endif()
