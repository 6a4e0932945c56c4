# cmake -DCOMMAND=<list> -DDIR=<folder> -P check_stderr.cmake: writes bad
# result files into DIR and passes when the command (tessel check) fails on
# every one with message 107 on standard output and nothing on standard
# error: no text of the XML library gets through. The output goes to files,
# never into a pipe, which a program under Wine may wait on for ever.
string(ASCII 255 ff)
string(ASCII 27 esc)
set(head "<RESULT><MASTER-FILE file=\"m\"/><MODIFIED-FILE file=\"n\"/>")
set(attributes "")
foreach(i RANGE 1000)
  string(APPEND attributes " a${i}=\"\"")
endforeach()

set(names not-well-formed undecodable-after undecodable-inside invalid truncated many-attributes doctype encoding)
set(not-well-formed "${head}<CHANGED type=\"A\"></RESULT>")
set(undecodable-after "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>\n${head}<CHANGED type=\"A\"/></RESULT>\n${ff}<garbage")
set(undecodable-inside "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>\n${head}<CHANGED type=\"${esc}$B${ff}${esc}(B\"/></RESULT>")
set(invalid "${head}<CHANGED/></RESULT>")
set(truncated "${head}<CHANGED type=\"A\"><ADDED type=\"B\"/>")
set(many-attributes "${head}<CHANGED type=\"A\"${attributes}/></RESULT>")
set(doctype "<!DOCTYPE RESULT [<!ENTITY e \"e\">]>${head}<CHANGED type=\"&e;\"/></RESULT>")
set(encoding "<?xml version=\"1.0\" encoding=\"UTF-7\"?>${head}<CHANGED type=\"A\"/></RESULT>")

file(MAKE_DIRECTORY ${DIR})
set(failures "")
foreach(name IN LISTS names)
  file(WRITE ${DIR}/${name}.xml "${${name}}")
  execute_process(COMMAND ${COMMAND} ${DIR}/${name}.xml RESULT_VARIABLE code
                  OUTPUT_FILE ${DIR}/${name}.out ERROR_FILE ${DIR}/${name}.err)
  file(READ ${DIR}/${name}.out out)
  file(READ ${DIR}/${name}.err err)
  if(code EQUAL 0)
    string(APPEND failures "${name}: loaded (exit code 0)\n")
  endif()
  if(NOT out MATCHES "XML-Parser Error code 0x")
    string(APPEND failures "${name}: no message 107 in: ${out}\n")
  endif()
  if(NOT err STREQUAL "")
    string(APPEND failures "${name}: standard error holds: ${err}\n")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
