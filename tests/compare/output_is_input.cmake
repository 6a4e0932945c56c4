# cmake -DTESSEL=<command list> -DMASTER=<file> -DMODIFIED=<file> -DOUTPUT=<folder>
# [-DSUBCOMMAND=<merge> -DOPTIONS=<list>] -P output_is_input.cmake: tessel diff
# (or the subcommand, with its options) with -o naming (a copy of) the master
# exits 2, says so, and leaves the master as it was.
if(NOT DEFINED SUBCOMMAND)
  set(SUBCOMMAND diff)
endif()
file(MAKE_DIRECTORY ${OUTPUT})
configure_file(${MASTER} ${OUTPUT}/master.arxml COPYONLY)
execute_process(COMMAND ${TESSEL} ${SUBCOMMAND} ${OUTPUT}/master.arxml ${MODIFIED} -o ${OUTPUT}/master.arxml ${OPTIONS}
                RESULT_VARIABLE code OUTPUT_FILE ${OUTPUT}/diff.out ERROR_FILE ${OUTPUT}/diff.err)
file(READ ${OUTPUT}/diff.err err)
file(READ ${MASTER} before)
file(READ ${OUTPUT}/master.arxml after)
if(NOT code STREQUAL 2)
  message(FATAL_ERROR "exit code ${code}, expected 2")
endif()
if(NOT err MATCHES "master.arxml: is one of the files (compared|merged)")
  message(FATAL_ERROR "no message: ${err}")
endif()
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the master was overwritten")
endif()
