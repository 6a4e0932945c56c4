/*
 * Builds the table that tells how unnamed children pair, and lets users extend it. Autosar returns
 * a fresh set of built-in entries, and AddOrdered and AddKey append to whichever object they are
 * called on. Both check every name before they touch a list, so a refused rule leaves the table as
 * it was.
 */
#include "compare/pairing_rules.h"

#include <algorithm>

#include "compare/rule_name.h"

namespace tessel::compare {

PairingRules PairingRules::Autosar() {
    PairingRules rules;
    // An empty parent makes the entry hold wherever the tag stands. ELEMENTS is tied to its
    // parents because it also holds the content of an AR-PACKAGE.
    rules.orderedLists = {
        {"ARRAY-VALUE-SPECIFICATION", "ELEMENTS"},
        {"RECORD-VALUE-SPECIFICATION", "FIELDS"},
        {"CLIENT-SERVER-OPERATION", "ARGUMENTS"},
        {"BSW-MODULE-ENTRY", "ARGUMENTS"},
        {"IMPLEMENTATION-DATA-TYPE", "SUB-ELEMENTS"},
        {"IMPLEMENTATION-DATA-TYPE-ELEMENT", "SUB-ELEMENTS"},
        {"APPLICATION-RECORD-DATA-TYPE", "ELEMENTS"},
        {"", "SW-VALUES-PHYS"},
        {"", "SW-VALUES-CODED"},
        {"", "SW-ARRAYSIZE"},
        {"", "COMPU-NUMERATOR"},
        {"", "COMPU-DENOMINATOR"},
        {"", "COMPU-SCALES"},
        {"", "SW-AXIS-CONTS"},
        {"", "DATA-IDS"},
    };
    rules.keys = {
        {"NONQUEUED-RECEIVER-COM-SPEC", "DATA-ELEMENT-REF"},
        {"NONQUEUED-SENDER-COM-SPEC", "DATA-ELEMENT-REF"},
        {"QUEUED-RECEIVER-COM-SPEC", "DATA-ELEMENT-REF"},
        {"QUEUED-SENDER-COM-SPEC", "DATA-ELEMENT-REF"},
        {"CLIENT-COM-SPEC", "OPERATION-REF"},
        {"SERVER-COM-SPEC", "OPERATION-REF"},
        {"MODE-SWITCH-SENDER-COM-SPEC", "MODE-GROUP-REF"},
        {"MODE-SWITCH-RECEIVER-COM-SPEC", "MODE-GROUP-REF"},
        {"PARAMETER-REQUIRE-COM-SPEC", "PARAMETER-REF"},
        {"PARAMETER-PROVIDE-COM-SPEC", "PARAMETER-REF"},
        {"NV-REQUIRE-COM-SPEC", "VARIABLE-REF"},
        {"NV-PROVIDE-COM-SPEC", "VARIABLE-REF"},
        {"PORT-API-OPTION", "PORT-REF"},
    };
    return rules;
}

bool PairingRules::AddOrdered(std::string_view rule) {
    const std::size_t slash = rule.find('/');
    const std::string_view parent = slash == std::string_view::npos ? std::string_view() : rule.substr(0, slash);
    const std::string_view tag = slash == std::string_view::npos ? rule : rule.substr(slash + 1);
    // "/TAG" is refused for its empty parent and "A/B/C" because the tag would be "B/C".
    if (!IsRuleName(tag) || (slash != std::string_view::npos && !IsRuleName(parent))) return false;
    orderedLists.push_back({std::string(parent), std::string(tag)});
    return true;
}

bool PairingRules::AddKey(std::string_view rule) {
    const std::size_t equals = rule.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view tag = rule.substr(0, equals);
    const std::string_view child = rule.substr(equals + 1);
    if (!IsRuleName(tag) || !IsRuleName(child)) return false;
    // Erasing first keeps one key per tag, so a user's key takes the place of a built-in one.
    std::erase_if(keys, [tag](const PairingKey& key) { return key.tag == tag; });
    keys.push_back({std::string(tag), std::string(child)});
    return true;
}

}  // namespace tessel::compare
