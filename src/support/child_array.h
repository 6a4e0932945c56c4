// The children of a tree node: owning pointers in one array, which is either
// the node's own (grown on the heap as children are added) or placed by the
// node's store, which frees it with all its others. Growing a placed array
// moves it to the heap; the placed memory is left to the store. The array is
// a pointer and a count, 12 bytes: which memory it is in is the pointer's
// lowest bit, and an own array keeps its capacity in front of its children.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace tessel {

template <typename Ptr>
class ChildArray {
public:
    using const_iterator = const Ptr*;
    using const_reverse_iterator = std::reverse_iterator<const Ptr*>;

    ChildArray() = default;
    ChildArray(const ChildArray&) = delete;
    ChildArray& operator=(const ChildArray&) = delete;
    ~ChildArray() {
        std::destroy(data(), data() + size_);
        if (Own()) ::operator delete(Block());
    }

    // Takes over count children already made at data, in memory that someone
    // else frees; the array must be empty and have no memory of its own.
    void Place(Ptr* data, std::uint32_t count) {
        bits_ = reinterpret_cast<std::uintptr_t>(data);
        size_ = count;
    }

    const Ptr* begin() const { return data(); }
    const Ptr* end() const { return data() + size_; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Ptr& operator[](std::size_t index) const { return data()[index]; }
    const Ptr& front() const { return data()[0]; }
    const Ptr& back() const { return data()[size_ - 1]; }
    Ptr& back() { return data()[size_ - 1]; }

    // push_back and pop_back are named as std::vector's, for the walks that
    // take either (support/destroy_subtree.h). When the memory must grow and
    // cannot, push_back changes nothing and child stays with the caller.
    Ptr& push_back(Ptr&& child) {
        if (size_ >= Capacity()) Grow();
        Ptr* slot = std::construct_at(data() + size_, std::move(child));
        ++size_;
        return *slot;
    }
    void pop_back() { std::destroy_at(data() + --size_); }
    // Takes the child at index out, keeping the order of the others.
    Ptr Take(std::size_t index) {
        Ptr taken = std::move(data()[index]);
        std::move(data() + index + 1, data() + size_, data() + index);
        pop_back();
        return taken;
    }

private:
    static constexpr std::uintptr_t kOwn = 1;
    // The capacity in front of an own array's children, as far in as they
    // must be aligned.
    static constexpr std::size_t kHeader = std::max(alignof(Ptr), sizeof(std::uint32_t));

    Ptr* data() const { return reinterpret_cast<Ptr*>(bits_ & ~kOwn); }
    bool Own() const { return (bits_ & kOwn) != 0; }
    void* Block() const { return reinterpret_cast<std::byte*>(data()) - kHeader; }
    // Zero while the memory is not the array's own.
    std::uint32_t Capacity() const {
        if (!Own()) return 0;
        std::uint32_t capacity;
        std::memcpy(&capacity, Block(), sizeof capacity);
        return capacity;
    }
    void Grow() {
        const std::uint32_t capacity = size_ < 2 ? 4 : size_ * 2;
        auto* block = static_cast<std::byte*>(::operator new(kHeader + capacity * sizeof(Ptr)));
        std::memcpy(block, &capacity, sizeof capacity);
        Ptr* grown = reinterpret_cast<Ptr*>(block + kHeader);
        std::uninitialized_move(data(), data() + size_, grown);
        std::destroy(data(), data() + size_);
        if (Own()) ::operator delete(Block());
        bits_ = reinterpret_cast<std::uintptr_t>(grown) | kOwn;
    }

    std::uintptr_t bits_ = 0;
    std::uint32_t size_ = 0;
};

}  // namespace tessel
