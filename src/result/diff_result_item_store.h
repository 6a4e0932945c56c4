// The items of one load and their texts, allocated in blocks and freed all
// at once with the top-level item that holds the store.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "result/diff_result_item.h"

namespace tessel {

// Objects made in blocks that never move; all destroyed with the blocks.
template <typename T>
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        // Newest first: a loaded item's children were made after it.
        for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
            const std::size_t used = block == blocks_.rbegin() ? used_ : kBlockSize;
            for (std::size_t i = used; i > 0; --i) std::destroy_at((*block)[i - 1].Object());
        }
    }

    template <typename... Args>
    T& Make(Args&&... args) {
        if (blocks_.empty() || used_ == kBlockSize) {
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(std::make_unique_for_overwrite<Slot[]>(kBlockSize));
            used_ = 0;
        }
        T* object = std::construct_at(blocks_.back()[used_].Object(), std::forward<Args>(args)...);
        ++used_;
        return *object;
    }

private:
    static constexpr std::size_t kBlockSize = 1024;
    struct Slot {
        alignas(T) std::byte bytes[sizeof(T)];
        T* Object() { return reinterpret_cast<T*>(bytes); }
    };
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    std::size_t used_ = 0;
};

class DiffResultItemStore {
public:
    DiffResultItemStore();
    ~DiffResultItemStore();
    DiffResultItemStore(const DiffResultItemStore&) = delete;
    DiffResultItemStore& operator=(const DiffResultItemStore&) = delete;

    // A new item of the store, held by a pointer that only lets it go.
    DiffResultItemPtr NewItem();
    // Marks field of item present with text. Tags and the other attribute
    // texts that repeat are kept once for all items.
    void SetText(DiffResultItem& item, DiffResultItem::Field field, std::string_view text);
    // Gives item a locator derived from the loaded items above it.
    static void DeriveXPath(DiffResultItem& item);
    // Hands store over to top, the item made on its own that the items of
    // store hang under: they go when it goes.
    static void Attach(DiffResultItem& top, std::unique_ptr<DiffResultItemStore> store);

private:
    const std::string* Shared(std::string_view text);

    BlockPool<DiffResultItem> items_;
    BlockPool<std::string> texts_;
    std::unordered_map<std::string_view, const std::string*> shared_;
    // Shared texts by a cheap hash of their length and ends: a comparison
    // costs less than a lookup, and a file has few such texts.
    std::array<const std::string*, 256> recentShared_{};
};

}  // namespace tessel
