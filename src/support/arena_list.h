// A list of pointers kept in memory that is given back whole, as a tree's
// is: a pointer and two counts, where a std::pmr::vector would also carry
// its memory resource. Growing takes new room from the memory and leaves
// the old room to it; the list itself never gives anything back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory_resource>

namespace tessel {

template <typename T>
class ArenaList {
public:
    using value_type = T*;
    using iterator = T**;
    using const_iterator = T* const*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    ArenaList() = default;
    ArenaList(const ArenaList&) = delete;
    ArenaList& operator=(const ArenaList&) = delete;

    iterator begin() { return items_; }
    iterator end() { return items_ + size_; }
    const_iterator begin() const { return items_; }
    const_iterator end() const { return items_ + size_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* front() const { return items_[0]; }
    T* back() const { return items_[size_ - 1]; }
    T* operator[](std::size_t index) const { return items_[index]; }
    T*& operator[](std::size_t index) { return items_[index]; }

    // Room for count entries in all, taken from memory when there is less.
    void reserve(std::size_t count, std::pmr::memory_resource& memory) {
        if (count <= capacity_) return;
        auto** items = static_cast<T**>(memory.allocate(count * sizeof(T*), alignof(T*)));
        std::copy(begin(), end(), items);
        items_ = items;
        capacity_ = static_cast<std::uint32_t>(count);
    }
    // Room for one more, growing as a vector does.
    void MakeRoomForOne(std::pmr::memory_resource& memory) {
        if (size_ == capacity_) reserve(std::max<std::size_t>(4, std::size_t{size_} * 2), memory);
    }
    // Appends an entry to a list that has room for it: it cannot fail.
    void push_back(T* item) noexcept { items_[size_++] = item; }
    void erase(iterator at) {
        std::copy(at + 1, end(), at);
        --size_;
    }
    // Keeps the first count entries.
    void Truncate(std::size_t count) { size_ = static_cast<std::uint32_t>(std::min<std::size_t>(count, size_)); }

private:
    T** items_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

}  // namespace tessel
