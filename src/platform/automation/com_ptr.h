// A counted COM reference that releases itself.
#pragma once

#include <utility>

#include "platform/automation/com.h"

namespace tessel {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit ComPtr(T* object) : object_(object) {
        if (object_ != nullptr) object_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Adopts a reference that the caller already holds.
    static ComPtr Attach(T* object) {
        ComPtr result;
        result.object_ = object;
        return result;
    }
    // Gives the reference away without releasing it.
    T* Detach() { return std::exchange(object_, nullptr); }

    void Reset() {
        if (T* old = std::exchange(object_, nullptr)) old->Release();
    }
    // Releases what is held and hands out the slot for an out-parameter.
    T** Put() {
        Reset();
        return &object_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    template <typename U>
    HRESULT As(REFIID iid, ComPtr<U>& out) const {
        if (object_ == nullptr) return E_POINTER;
        return object_->QueryInterface(iid, out.PutVoid());
    }

private:
    T* object_ = nullptr;
};

}  // namespace tessel
