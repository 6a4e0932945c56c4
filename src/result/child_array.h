// The children of a tree node: owning pointers in one array, which is either
// the node's own (grown on the heap as children are added) or placed by the
// node's store, which frees it with all its others. Growing a placed array
// moves it to the heap; the placed memory is left to the store.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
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
        std::destroy(data_, data_ + size_);
        if (capacity_ != 0) std::allocator<Ptr>().deallocate(data_, capacity_);
    }

    // Takes over count children already made at data, in memory that someone
    // else frees; the array must be empty and have no memory of its own.
    void Place(Ptr* data, std::uint32_t count) {
        data_ = data;
        size_ = count;
    }

    const Ptr* begin() const { return data_; }
    const Ptr* end() const { return data_ + size_; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Ptr& operator[](std::size_t index) const { return data_[index]; }
    const Ptr& front() const { return data_[0]; }
    const Ptr& back() const { return data_[size_ - 1]; }
    Ptr& back() { return data_[size_ - 1]; }

    // push_back and pop_back are named as std::vector's, for the walks that
    // take either (result/destroy_subtree.h). When the memory must grow and
    // cannot, push_back changes nothing and child stays with the caller.
    Ptr& push_back(Ptr&& child) {
        if (size_ >= capacity_) Grow();
        Ptr* slot = std::construct_at(data_ + size_, std::move(child));
        ++size_;
        return *slot;
    }
    void pop_back() { std::destroy_at(data_ + --size_); }
    // Takes the child at index out, keeping the order of the others.
    Ptr Take(std::size_t index) {
        Ptr taken = std::move(data_[index]);
        std::move(data_ + index + 1, data_ + size_, data_ + index);
        pop_back();
        return taken;
    }

private:
    void Grow() {
        const std::uint32_t capacity = size_ < 2 ? 4 : size_ * 2;
        Ptr* grown = std::allocator<Ptr>().allocate(capacity);
        std::uninitialized_move(data_, data_ + size_, grown);
        std::destroy(data_, data_ + size_);
        if (capacity_ != 0) std::allocator<Ptr>().deallocate(data_, capacity_);
        data_ = grown;
        capacity_ = capacity;
    }

    Ptr* data_ = nullptr;
    std::uint32_t size_ = 0;
    // Zero while the memory is not the array's own.
    std::uint32_t capacity_ = 0;
};

}  // namespace tessel
