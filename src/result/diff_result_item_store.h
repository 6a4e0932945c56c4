// The items of one load, their texts and their arrays of children, allocated
// in blocks and freed all at once with the top-level item that holds the
// store.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/arena.h"
#include "result/diff_result_item.h"

namespace tessel {

// Objects made in blocks that never move. The blocks go with the pool; the
// objects in them are destroyed only by DestroyIf.
template <typename T>
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    template <typename... Args>
    T& Make(Args&&... args) {
        if (blocks_.empty() || used_ == kBlockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<Slot[]>(kBlockSize));
            used_ = 0;
        }
        T* object = std::construct_at(blocks_.back()[used_].Object(), std::forward<Args>(args)...);
        ++used_;
        return *object;
    }

    std::size_t Count() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlockSize + used_; }

    // Destroys, once, every object made for which destroy(object) holds;
    // the others are only let go with their memory.
    template <typename Predicate>
    void DestroyIf(Predicate destroy) {
        // Newest first: a loaded item's children were made after it.
        for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
            const std::size_t used = block == blocks_.rbegin() ? used_ : kBlockSize;
            for (std::size_t i = used; i > 0; --i) {
                T* object = (*block)[i - 1].Object();
                if (destroy(*object)) std::destroy_at(object);
            }
        }
        blocks_.clear();
        used_ = 0;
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

    // A new item of the store below parent, held by a pointer that only lets
    // it go; it is among parent's children once they are placed.
    DiffResultItemPtr NewItem(DiffResultItem& parent);
    // The record of text for field, to be placed: tags and the other
    // attribute texts that repeat are kept once for all items.
    const char* Record(DiffResultItem::Field field, std::string_view text);
    // Gives item, which has no text yet, the fields of present, with
    // records[i] for Field i (bit i); where bit i of inText is set,
    // records[i] is where the text stands in the document's text
    // (ReadTextInPlace).
    void PlaceTexts(DiffResultItem& item, std::span<const char* const> records, unsigned present, unsigned inText);
    // Keeps the text of the document being loaded, in which the texts of
    // items may stand, for as long as the items are there.
    void KeepDocument(std::shared_ptr<const std::string> text) { document_ = std::move(text); }
    // Moves children, all of item's, into one array of the store and gives
    // them to item, which has none yet; on failure children keep them.
    void PlaceChildren(DiffResultItem& item, std::span<DiffResultItemPtr> children);
    // How many items the store made.
    std::size_t Count() const { return items_.Count(); }
    // Gives item a locator derived from the loaded items above it.
    static void DeriveXPath(DiffResultItem& item);
    // Hands store over to top, the item made on its own that the items of
    // store hang under: they go when it goes. When memory runs out, store
    // stays with the caller.
    static void Attach(DiffResultItem& top, std::unique_ptr<DiffResultItemStore>&& store);

private:
    const char* Kept(std::string_view text);
    const char* Shared(std::string_view text);

    // Before the items: theirs is the memory of the arrays of children.
    Arena arena_;
    BlockPool<DiffResultItem> items_;
    std::unordered_map<std::string_view, const char*> shared_;
    // Shared texts by a cheap hash of their length and ends: a comparison
    // costs less than a lookup, and a file has few such texts.
    std::array<const char*, 256> recentShared_{};
    std::shared_ptr<const std::string> document_;
};

}  // namespace tessel
