// How many elements a comparison found added, removed and changed, by tag
// and by top-level package: an added or removed element counts once with
// everything below it, a changed one when its own value or name changed.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace tessel::compare {

struct Counts {
    std::size_t added = 0;
    std::size_t removed = 0;
    std::size_t changed = 0;
};

enum class Change { kAdded, kRemoved, kChanged };

struct DifferenceCounts {
    Counts total;
    std::map<std::string, Counts, std::less<>> byTag;
    // By the short-name of the package below AR-PACKAGES; what stands
    // outside every package under kOutsidePackages.
    std::map<std::string, Counts, std::less<>> byPackage;

    static constexpr std::string_view kOutsidePackages = "(outside packages)";

    void Add(Change change, std::string_view tag, std::string_view package);
};

}  // namespace tessel::compare
