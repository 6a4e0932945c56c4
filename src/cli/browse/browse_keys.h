// The keys of "tessel browse": one table of what each key does and how the
// key line names it, so that the line (and any help drawn from the table)
// always says what the keys do.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/windows/tree_view.h"

namespace tessel::cli {

enum class BrowseKey {
    kCharacter,  // a printable character, one byte of UTF-8
    kUp,
    kDown,
    kLeft,
    kRight,
    kPageUp,
    kPageDown,
    kHome,
    kEnd,
    kTab,
    kEnter,
    kEscape,
    kBackspace,
};

enum class BrowseAction {
    kTreeKey,  // the binding's virtual key, pressed in the focused tree
    kQuit,
    kOtherPane,
    kSelect,
    kToggleFilter,
    kToggleSession,
    kDecide,
    kToggleColours,
    kCopy,
    kFind,
    kWrite,  // w the merge result, m the merged file of two AUTOSAR files
};

struct BrowseBinding {
    BrowseKey key;
    // For kCharacter, the characters that do the action, each telling it
    // which of its kind to do (a filter, a decision).
    std::string_view characters;
    BrowseAction action;
    WPARAM virtualKey = 0;
    // How the key line names the keys and what they do; no entry in the
    // line when help is empty.
    std::string_view label = {};
    std::string_view help = {};
};

std::span<const BrowseBinding> BrowseBindings();
// The binding of a key (of character for kCharacter), or null.
const BrowseBinding* FindBinding(BrowseKey key, char character);
// "q quit  Tab pane  ...": every binding with help, in table order.
std::string KeyLine();

}  // namespace tessel::cli
