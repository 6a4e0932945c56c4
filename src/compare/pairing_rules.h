// How the children of an element pair with those of its partner when they
// have no short-name or definition reference: by position in the lists whose
// order is their meaning, and by the text of a reference child where AUTOSAR
// names one. One table, for the comparison and for anything else that pairs
// the elements of two AUTOSAR files; users add to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessel::compare {

// A list whose children pair by position: the elements of tag, or only
// those inside an element of parent when parent is not empty.
struct OrderedList {
    std::string parent;
    std::string tag;
};

// Unnamed elements of tag pair by the text of their child element child.
struct PairingKey {
    std::string tag;
    std::string child;
};

struct PairingRules {
    std::vector<OrderedList> orderedLists;
    std::vector<PairingKey> keys;

    // AUTOSAR's own: value specifications, operation and service arguments,
    // data-type sub-elements and record elements, value lists and
    // coefficients, and the keys of communication specifications and port
    // options.
    static PairingRules Autosar();

    // "TAG" or "PARENT/TAG"; false, changing nothing, for another form.
    bool AddOrdered(std::string_view rule);
    // "TAG=CHILD"; false, changing nothing, for another form. A key given
    // again for a tag replaces the earlier one.
    bool AddKey(std::string_view rule);
};

}  // namespace tessel::compare
