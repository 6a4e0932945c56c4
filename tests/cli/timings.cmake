# cmake -DCOMMAND=<list> -DSTEPS=<list> -DHEADING=<word> -DEXPECTED=<code>
# -DOUTPUT=<file stem> -P timings.cmake: runs the command as it is and again
# with --timings at its end. Passes when both exit with the expected code,
# both print the same standard output byte for byte, the first prints nothing
# on standard error, and the second prints there exactly the report of
# --timings: the heading (HEADING, then "seconds"), one line for each of
# STEPS in that order with its seconds, and the peak memory, which is more
# than nothing. The output goes to files, never into a pipe,
# which a program under Wine may wait on for ever.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE plain_code OUTPUT_FILE ${OUTPUT}.out ERROR_FILE ${OUTPUT}.err)
execute_process(COMMAND ${COMMAND} --timings RESULT_VARIABLE timed_code
                OUTPUT_FILE ${OUTPUT}-timed.out ERROR_FILE ${OUTPUT}-timed.err)

set(failures "")
if(NOT plain_code STREQUAL EXPECTED OR NOT timed_code STREQUAL EXPECTED)
  string(APPEND failures "exit codes ${plain_code} and ${timed_code} (with --timings), expected ${EXPECTED}\n")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}.out ${OUTPUT}-timed.out RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  string(APPEND failures "standard output differs with --timings: ${OUTPUT}.out, ${OUTPUT}-timed.out\n")
endif()
file(READ ${OUTPUT}.err plain_err)
if(NOT plain_err STREQUAL "")
  string(APPEND failures "standard error without --timings holds: ${plain_err}\n")
endif()

# The report, line by line, as it should read.
set(patterns "^${HEADING} +seconds$")
foreach(step IN LISTS STEPS)
  list(APPEND patterns "^${step} +[0-9]+\\.[0-9][0-9][0-9][0-9]$")
endforeach()
list(APPEND patterns "^peak memory +([1-9][0-9]*\\.[0-9]|0\\.[1-9]) MB$")
file(STRINGS ${OUTPUT}-timed.err lines)
list(TRANSFORM lines REPLACE "\r$" "")
list(LENGTH patterns expected_count)
list(LENGTH lines count)
if(NOT count EQUAL expected_count)
  string(APPEND failures "${count} lines on standard error, expected ${expected_count}\n")
endif()
set(index 0)
foreach(pattern IN LISTS patterns)
  if(index LESS count)
    list(GET lines ${index} line)
    if(NOT line MATCHES "${pattern}")
      string(APPEND failures "line ${index} of standard error is \"${line}\", expected ${pattern}\n")
    endif()
  endif()
  math(EXPR index "${index} + 1")
endforeach()
if(NOT failures STREQUAL "")
  file(READ ${OUTPUT}-timed.err timed_err)
  message(FATAL_ERROR "${failures}standard error with --timings:\n${timed_err}")
endif()
