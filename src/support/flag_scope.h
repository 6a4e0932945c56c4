// Sets a flag for its lifetime and gives it back its value after, whatever
// leaves the scope (scopes of one flag nest).
#pragma once

namespace tessel {

class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = before_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    const bool before_;
};

}  // namespace tessel
