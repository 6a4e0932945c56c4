// The host's presentation rules of one control, by element tag.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tessel {

struct RuleSet {
    // Tag to display name.
    std::map<std::string, std::string> NamingRules;
    std::vector<std::string> InliningTags;
    std::vector<std::string> InverseInliningTags;
    std::vector<std::string> IgnoringTags;
    std::vector<std::string> HidingTags;
    // Group path ("A" or "A/B") to the tags gathered under it, in call order.
    std::map<std::string, std::vector<std::string>> GroupingRules;
};

}  // namespace tessel
