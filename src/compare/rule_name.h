// A tag or attribute name as the user's rules give it: not empty, and none
// of the characters that separate the parts of a rule.
#pragma once

#include <string_view>

namespace tessel::compare {

inline bool IsRuleName(std::string_view text) {
    return !text.empty() && text.find_first_of("/=[]@ \t\n\r") == std::string_view::npos;
}

}  // namespace tessel::compare
