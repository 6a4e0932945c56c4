// Failure messages of result loading: a string-table template filled with
// typed arguments and placed in the calling thread's error information.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/automation/com.h"

namespace tessel {

// Whom a message is reported for: the interface and the source text (a
// ProgID) that the error information carries. The object that calls the
// loader passes its own.
struct ErrorSource {
    IID iid = IID_NULL;
    std::string source;
};

// One value for one conversion of a template: a text for "%s", a number for
// "%ld" and "%lX" ("%lX" prints the number's low 32 bits, as for a code).
class MessageArgument {
public:
    MessageArgument(std::string_view text) : text_(text), isText_(true) {}
    MessageArgument(const char* text) : text_(text), isText_(true) {}
    MessageArgument(const std::string& text) : text_(text), isText_(true) {}
    template <typename Number>
        requires std::is_integral_v<Number>
    MessageArgument(Number number) : number_(static_cast<std::int64_t>(number)) {}

    bool IsText() const { return isText_; }
    std::string_view Text() const { return text_; }
    std::int64_t Number() const { return number_; }

private:
    std::string_view text_;
    std::int64_t number_ = 0;
    bool isText_ = false;
};

// The template with each conversion replaced by the next argument. A
// conversion whose argument is missing or of the other kind stays as
// written, and "%%" is one "%": outside text never acts as a format.
std::string FormatMessageTemplate(std::string_view format, std::initializer_list<MessageArgument> arguments);

// Formats the string-table message messageId (a template of at most 511
// bytes) within 4095 bytes, makes it the description of the calling
// thread's error information with the source's IID and text, and returns
// code, or DISP_E_EXCEPTION when code is 0. A text argument shows a NUL as
// "\0" and loses the line ends at its end; when the message would be too
// long, the text arguments are cut on a character boundary, the last one
// first, so that the template's own text and the numbers stay whole.
HRESULT ZReportError(const ErrorSource& source, UINT messageId, HRESULT code,
                     std::initializer_list<MessageArgument> arguments);

}  // namespace tessel
