/*
 * Reads back what the error reporter leaves behind, so that tests can compare it field by field.
 * The thread's COM error object is taken and turned into UTF-8 strings, and a parser message's
 * description can then be split into its parts. The error source given here supplies the fixed
 * identity that tests report under and compare with afterwards.
 */
#include "support/error_info.h"

#include <regex>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"

namespace tessel::test {

ThreadError TakeThreadError() {
    ThreadError error;
    ComPtr<IErrorInfo> info;
    // GetErrorInfo clears the thread's error as it hands it over. With none set it returns
    // S_FALSE, which SUCCEEDED would accept, hence the comparison with S_OK.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return error;
    error.present = true;
    info->GetGUID(&error.guid);
    Bstr text;
    if (SUCCEEDED(info->GetSource(text.Put()))) error.source = text.Utf8();
    if (SUCCEEDED(info->GetDescription(text.Put()))) error.description = text.Utf8();
    return error;
}

ParserMessage ParseParserMessage(const std::string& description) {
    // `[^]*` also matches line ends, which `.` does not, so a reason of several lines is read
    // whole.
    static const std::regex layout(
        "XML-Parser Error code 0x([0-9A-F]+) in file ([^]*)\\.\r\n\r\n([^]*)\r\nLine (-?[0-9]+), Column (-?[0-9]+)\r\n");
    ParserMessage message;
    std::smatch match;
    if (!std::regex_match(description, match, layout)) return message;
    message.matched = true;
    // Read as unsigned, because a code such as 0x80004005 does not fit a 32-bit signed long.
    message.code = std::stoul(match[1].str(), nullptr, 16);
    message.file = match[2].str();
    message.reason = match[3].str();
    message.line = std::stol(match[4].str());
    message.column = std::stol(match[5].str());
    return message;
}

ErrorSource TestErrorSource() {
    // {6B1E4C2A-0D7F-4F43-9A51-2C8E7D3B9F10}
    constexpr IID kTestIid = {0x6B1E4C2A, 0x0D7F, 0x4F43, {0x9A, 0x51, 0x2C, 0x8E, 0x7D, 0x3B, 0x9F, 0x10}};
    return {kTestIid, "Tessel.Test.1"};
}

}  // namespace tessel::test
