// What a comparison leaves out on both sides: every element of a tag
// ("ADMIN-DATA"), every attribute of a name ("@UUID"), or the elements at a
// path of tags, each with a short-name when it has one in brackets
// ("/AUTOSAR/AR-PACKAGES/AR-PACKAGE[Tmp]").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessel::compare {

struct PathStep {
    std::string tag;
    bool hasShortName = false;
    std::string shortName;
};

struct IgnoreRules {
    std::vector<std::string> tags;
    std::vector<std::string> attributes;
    std::vector<std::vector<PathStep>> paths;

    // Adds one rule; false, changing nothing, when it has none of the forms.
    bool Add(std::string_view rule);
};

}  // namespace tessel::compare
