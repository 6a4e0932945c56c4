#pragma once

#include <string>

#include "platform/automation/com.h"
#include "result/report_error.h"

namespace tessel::test {

// What the thread's error information held; reading takes it away.
struct ThreadError {
    bool present = false;
    GUID guid{};
    std::string source;
    std::string description;
};
ThreadError TakeThreadError();

// The source the tests load for: an IID and a text of their own, so that a
// test sees whose source a message carries.
ErrorSource TestErrorSource();

// The parts of an "XML-Parser Error" message; matched is false when the text
// does not have that layout.
struct ParserMessage {
    bool matched = false;
    unsigned long code = 0;
    std::string file;
    std::string reason;
    long line = 0;
    long column = 0;
};
ParserMessage ParseParserMessage(const std::string& description);

}  // namespace tessel::test
