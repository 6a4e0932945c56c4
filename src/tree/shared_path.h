// A locator kept step by step: each holds its last step and shares the
// locator above it, so that the locators of a deep tree's merge-result
// objects take memory in proportion to its depth, not to its square.
#pragma once

#include <memory>
#include <string>

namespace tessel {

class SharedPath {
public:
    SharedPath() = default;
    // A locator of one step, the whole text.
    explicit SharedPath(std::string whole);
    // above's locator followed by step.
    SharedPath(const SharedPath& above, std::string step);

    // The whole locator, its steps from the first.
    std::string Text() const;

private:
    struct Step;
    std::shared_ptr<const Step> last_;
};

}  // namespace tessel
