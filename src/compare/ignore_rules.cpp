/*
 * Parses the text of a user's ignore rule and files it by form. The first character chooses the
 * list: "@" for attributes, "/" for paths, anything else for tags. Each name must pass IsRuleName
 * before a list changes.
 */
#include "compare/ignore_rules.h"

#include "compare/rule_name.h"

namespace tessel::compare {
namespace {

// "TAG" or "TAG[SHORT-NAME]".
bool ReadStep(std::string_view text, PathStep& step) {
    const std::size_t bracket = text.find('[');
    if (bracket == std::string_view::npos) {
        step.tag = text;
        return IsRuleName(text);
    }
    // For "AR-PACKAGE[Tmp]" the bracket is at 10 of 15 characters, so the short-name takes 3 from
    // position 11.
    if (!text.ends_with(']')) return false;
    step.tag = text.substr(0, bracket);
    step.hasShortName = true;
    step.shortName = text.substr(bracket + 1, text.size() - bracket - 2);
    return IsRuleName(step.tag) && IsRuleName(step.shortName);
}

}  // namespace

bool IgnoreRules::Add(std::string_view rule) {
    if (rule.starts_with('@')) {
        if (!IsRuleName(rule.substr(1))) return false;
        attributes.emplace_back(rule.substr(1));
        return true;
    }
    if (!rule.starts_with('/')) {
        if (!IsRuleName(rule)) return false;
        tags.emplace_back(rule);
        return true;
    }
    std::vector<PathStep> path;
    rule.remove_prefix(1);
    while (true) {
        const std::size_t slash = rule.find('/');
        // An empty step fails here, so "/" and "/A/" are refused while paths is still untouched.
        if (!ReadStep(rule.substr(0, slash), path.emplace_back())) return false;
        if (slash == std::string_view::npos) break;
        rule.remove_prefix(slash + 1);
    }
    paths.push_back(std::move(path));
    return true;
}

}  // namespace tessel::compare
