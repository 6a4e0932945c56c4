// The string-table messages of the module. One source for both builds: the
// Windows resource script includes this file, the native build compiles it in.
#pragma once

#define IDS_TESSEL_CALL_ERROR 101
#define IDS_XML_PARSER_ERROR 107

#define TEXT_TESSEL_CALL_ERROR "COM-Error code 0x%lX during Tessel call.\n\n%s"
#define TEXT_XML_PARSER_ERROR "XML-Parser Error code 0x%lX in file %s.\r\n\r\n%s\r\nLine %ld, Column %ld\r\n"

#define IDR_RESULT_SCHEMA 247

// The registry scripts of the module's classes (resources of type "REGISTRY").
#define IDR_TESSELWND 104
#define IDR_NODEMERGERESULT 105
