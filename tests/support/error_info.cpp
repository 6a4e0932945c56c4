#include "support/error_info.h"

#include <regex>

#include "platform/bstr.h"
#include "platform/com_ptr.h"

namespace tessel::test {

ThreadError TakeThreadError() {
    ThreadError error;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return error;
    error.present = true;
    info->GetGUID(&error.guid);
    Bstr text;
    if (SUCCEEDED(info->GetSource(text.Put()))) error.source = text.Utf8();
    if (SUCCEEDED(info->GetDescription(text.Put()))) error.description = text.Utf8();
    return error;
}

ParserMessage ParseParserMessage(const std::string& description) {
    static const std::regex layout(
        "XML-Parser Error code 0x([0-9A-F]+) in file ([^]*)\\.\r\n\r\n([^]*)\nLine (-?[0-9]+), Column (-?[0-9]+)\n");
    ParserMessage message;
    std::smatch match;
    if (!std::regex_match(description, match, layout)) return message;
    message.matched = true;
    message.code = std::stoul(match[1].str(), nullptr, 16);
    message.file = match[2].str();
    message.reason = match[3].str();
    message.line = std::stol(match[4].str());
    message.column = std::stol(match[5].str());
    return message;
}

}  // namespace tessel::test
