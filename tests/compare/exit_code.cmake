# cmake -DCOMMAND=<list> -DEXPECTED=<code> [-DMESSAGE=<regex>] -P exit_code.cmake:
# passes when the command exits with that code and, if asked, says MESSAGE
# on standard error.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${err}")
if(NOT code STREQUAL EXPECTED)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "no message matching ${MESSAGE}")
endif()
