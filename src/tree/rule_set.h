// The host's presentation rules of one control, by element tag.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tessel {

struct RuleSet {
    // Tag to display name.
    std::map<std::string, std::string> namingRules;
    std::vector<std::string> inliningTags;
    std::vector<std::string> inverseInliningTags;
    std::vector<std::string> ignoringTags;
    std::vector<std::string> hidingTags;
    // Group path ("A" or "A/B") to the tags gathered under it, in call order.
    std::map<std::string, std::vector<std::string>> groupingRules;
};

}  // namespace tessel
