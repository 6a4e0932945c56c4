#include "tree/shared_path.h"

#include <vector>

namespace tessel {

struct SharedPath::Step {
    Step(std::shared_ptr<const Step> before, std::string step) : above(std::move(before)), text(std::move(step)) {}
    // A long chain that only this step holds goes step by step, not by one
    // destructor calling the next as deep as the chain is long.
    ~Step() {
        std::shared_ptr<const Step> next = std::move(above);
        while (next && next.use_count() == 1) {
            std::shared_ptr<const Step> after = std::move(next->above);
            next.reset();
            next = std::move(after);
        }
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    mutable std::shared_ptr<const Step> above;
    std::string text;
};

SharedPath::SharedPath(std::string whole) : last_(std::make_shared<const Step>(nullptr, std::move(whole))) {}

SharedPath::SharedPath(const SharedPath& above, std::string step)
    : last_(std::make_shared<const Step>(above.last_, std::move(step))) {}

std::string SharedPath::Text() const {
    std::vector<const Step*> steps;
    std::size_t length = 0;
    for (const Step* step = last_.get(); step != nullptr; step = step->above.get()) {
        steps.push_back(step);
        length += step->text.size();
    }
    std::string text;
    text.reserve(length);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) text += (*step)->text;
    return text;
}

}  // namespace tessel
