# cmake -DTESSEL=<emulator;program> -DMASTER=<file> -DMODIFIED=<file>
# -DDECISIONS=<merge options> -DAGAINST=<file> -DEXPECTED_DIFF=<code>
# -DOUTPUT=<file stem> -P merge_then_diff.cmake: the merge of the pair by
# the decisions writes its file (exit 0), and tessel diff of the merged file
# and AGAINST exits EXPECTED_DIFF. Output goes to files, never into a pipe,
# which a program under Wine may wait on for ever.
execute_process(COMMAND ${TESSEL} merge ${MASTER} ${MODIFIED} -o ${OUTPUT}.arxml ${DECISIONS}
                RESULT_VARIABLE code OUTPUT_FILE ${OUTPUT}.merge.out ERROR_FILE ${OUTPUT}.merge.err)
file(READ ${OUTPUT}.merge.err err)
if(NOT code STREQUAL 0)
  message(FATAL_ERROR "tessel merge exited ${code}: ${err}")
endif()
execute_process(COMMAND ${TESSEL} diff ${OUTPUT}.arxml ${AGAINST}
                RESULT_VARIABLE code OUTPUT_FILE ${OUTPUT}.diff.out ERROR_FILE ${OUTPUT}.diff.err)
if(NOT code STREQUAL EXPECTED_DIFF)
  file(READ ${OUTPUT}.diff.out differences)
  message(FATAL_ERROR "tessel diff exited ${code}, expected ${EXPECTED_DIFF}:\n${differences}")
endif()
