#include "compare/ignore_rules.h"

namespace tessel::compare {
namespace {

bool IsName(std::string_view text) {
    return !text.empty() && text.find_first_of("/=[]@ \t\n\r") == std::string_view::npos;
}

// "TAG" or "TAG[SHORT-NAME]".
bool ReadStep(std::string_view text, PathStep& step) {
    const std::size_t bracket = text.find('[');
    if (bracket == std::string_view::npos) {
        step.tag = text;
        return IsName(text);
    }
    if (!text.ends_with(']')) return false;
    step.tag = text.substr(0, bracket);
    step.hasShortName = true;
    step.shortName = text.substr(bracket + 1, text.size() - bracket - 2);
    return IsName(step.tag) && IsName(step.shortName);
}

}  // namespace

bool IgnoreRules::Add(std::string_view rule) {
    if (rule.starts_with('@')) {
        if (!IsName(rule.substr(1))) return false;
        attributes.emplace_back(rule.substr(1));
        return true;
    }
    if (!rule.starts_with('/')) {
        if (!IsName(rule)) return false;
        tags.emplace_back(rule);
        return true;
    }
    std::vector<PathStep> path;
    rule.remove_prefix(1);
    while (true) {
        const std::size_t slash = rule.find('/');
        if (!ReadStep(rule.substr(0, slash), path.emplace_back())) return false;
        if (slash == std::string_view::npos) break;
        rule.remove_prefix(slash + 1);
    }
    paths.push_back(std::move(path));
    return true;
}

}  // namespace tessel::compare
