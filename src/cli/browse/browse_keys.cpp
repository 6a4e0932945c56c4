/*
 * Finds keys in, and builds the help line from, one constant table read from the top. The first
 * row that matches wins, so a character put in two rows would reach only the earlier one. Rows
 * without help text still work as keys but stay out of the line.
 */
#include "cli/browse/browse_keys.h"

namespace tessel::cli {
namespace {

using A = BrowseAction;
using K = BrowseKey;

// The table has static storage, so the span and the pointers given out stay valid for the whole
// run.
constexpr BrowseBinding kBindings[] = {
    {K::kUp, {}, A::kTreeKey, VK_UP},
    {K::kDown, {}, A::kTreeKey, VK_DOWN},
    {K::kLeft, {}, A::kTreeKey, VK_LEFT},
    {K::kRight, {}, A::kTreeKey, VK_RIGHT},
    {K::kPageUp, {}, A::kTreeKey, VK_PRIOR},
    {K::kPageDown, {}, A::kTreeKey, VK_NEXT},
    {K::kHome, {}, A::kTreeKey, VK_HOME},
    {K::kEnd, {}, A::kTreeKey, VK_END},
    {K::kCharacter, "q", A::kQuit, 0, "q", "quit"},
    {K::kTab, {}, A::kOtherPane, 0, "Tab", "pane"},
    {K::kEnter, {}, A::kSelect, 0, "Enter", "select"},
    {K::kCharacter, "carep", A::kToggleFilter, 0, "c a r e p", "filters"},
    {K::kCharacter, "D", A::kToggleSession, 0, "D", "session"},
    {K::kCharacter, "koKO", A::kDecide, 0, "k o K O", "decide"},
    {K::kCharacter, "v", A::kToggleColours, 0, "v", "colours"},
    {K::kCharacter, "y", A::kCopy, 0, "y", "copy"},
    {K::kCharacter, "/n", A::kFind, 0, "/ n", "find"},
    {K::kCharacter, "wm", A::kWrite, 0, "w m", "write"},
};

}  // namespace

std::span<const BrowseBinding> BrowseBindings() { return kBindings; }

const BrowseBinding* FindBinding(BrowseKey key, char character) {
    for (const BrowseBinding& binding : kBindings) {
        if (binding.key != key) continue;
        // A named key matches whatever the character is. For kCharacter, 'r' is found in "carep"
        // and gives kToggleFilter; the caller must pass the 'r' on, since the binding does not say
        // which character matched.
        if (key != BrowseKey::kCharacter || binding.characters.find(character) != std::string_view::npos)
            return &binding;
    }
    return nullptr;
}

std::string KeyLine() {
    std::string line;
    for (const BrowseBinding& binding : kBindings) {
        if (binding.help.empty()) continue;
        if (!line.empty()) line += "  ";
        line.append(binding.label).append(" ").append(binding.help);
    }
    return line;
}

}  // namespace tessel::cli
