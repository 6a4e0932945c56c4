// Memory of the COM task allocator that a call hands out, such as the text
// of ProgIDFromCLSID, freed when its owner goes.
#pragma once

#include <utility>

#include "platform/automation/com.h"

namespace tessel {

template <typename T>
class CoTaskMemPtr {
public:
    CoTaskMemPtr() noexcept = default;
    CoTaskMemPtr(const CoTaskMemPtr&) = delete;
    CoTaskMemPtr& operator=(const CoTaskMemPtr&) = delete;
    CoTaskMemPtr(CoTaskMemPtr&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)) {}
    CoTaskMemPtr& operator=(CoTaskMemPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            memory_ = std::exchange(other.memory_, nullptr);
        }
        return *this;
    }
    ~CoTaskMemPtr() { Reset(); }

    void Reset() noexcept { CoTaskMemFree(std::exchange(memory_, nullptr)); }
    // Frees what is held and hands out the place for an out-parameter.
    T** Put() noexcept {
        Reset();
        return &memory_;
    }

    T* Get() const noexcept { return memory_; }
    explicit operator bool() const noexcept { return memory_ != nullptr; }

private:
    T* memory_ = nullptr;
};

}  // namespace tessel
