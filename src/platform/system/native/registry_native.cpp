// The registry of the native build: every key of a root in one map by its
// case-folded path, so that a key with everything below it is one range of
// the map and no walk over the tree is needed.
#include <array>
#include <map>
#include <mutex>
#include <utility>

#include "platform/system/native/memory_registry.h"
#include "platform/system/registry_store.h"

namespace tessel {
namespace {

struct StoredValue {
    std::string name;  // as first written
    RegistryValue value;
};

struct Key {
    std::string name;                           // as first created
    std::map<std::string, StoredValue> values;  // by folded name
};

using Keys = std::map<std::string, Key>;  // by folded path; "" is the root

struct Store {
    std::mutex mutex;
    std::array<Keys, 3> roots;
};

Store& TheStore() {
    static Store store;
    return store;
}

Keys& RootKeys(Store& store, RegistryRoot root) {
    Keys& keys = store.roots[static_cast<std::size_t>(root)];
    keys.try_emplace("");
    return keys;
}

// Windows folds names by its own table; ASCII letters are what our keys use.
std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// A path of non-empty key names; the empty path is the root.
bool ValidPath(std::string_view path) {
    if (path.empty()) return true;
    return path.front() != '\\' && path.back() != '\\' && path.find("\\\\") == std::string_view::npos;
}

Key* FindKey(Keys& keys, std::string_view path) {
    if (!ValidPath(path)) return nullptr;
    const auto found = keys.find(Folded(path));
    return found == keys.end() ? nullptr : &found->second;
}

// The first key below the one with this folded path, and the prefix that
// every key below it starts with.
std::pair<Keys::iterator, std::string> Below(Keys& keys, const std::string& folded) {
    std::string prefix = folded.empty() ? std::string() : folded + '\\';
    const auto first = folded.empty() ? std::next(keys.find("")) : keys.lower_bound(prefix);
    return {first, std::move(prefix)};
}

Key& Create(Keys& keys, std::string_view path) {
    Key* key = &keys.at("");
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        key = &keys.try_emplace(Folded(path.substr(0, end)), Key{std::string(path.substr(start, end - start)), {}})
                   .first->second;
        start = end + 1;
    }
    return *key;
}

}  // namespace

void ResetMemoryRegistry() {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    for (Keys& keys : store.roots) keys.clear();
}

namespace registry_store {

HRESULT CreateKey(RegistryRoot root, std::string_view path) {
    if (!ValidPath(path)) return E_INVALIDARG;
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    Create(RootKeys(store, root), path);
    return S_OK;
}

bool KeyExists(RegistryRoot root, std::string_view path) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    return FindKey(RootKeys(store, root), path) != nullptr;
}

HRESULT SetValue(RegistryRoot root, std::string_view path, std::string_view name, const RegistryValue& value) {
    if (!ValidPath(path)) return E_INVALIDARG;
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    Key& key = Create(RootKeys(store, root), path);
    key.values.try_emplace(Folded(name), StoredValue{std::string(name), value}).first->second.value = value;
    return S_OK;
}

std::optional<RegistryValue> QueryValue(RegistryRoot root, std::string_view path, std::string_view name) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    const Key* key = FindKey(RootKeys(store, root), path);
    if (!key) return std::nullopt;
    const auto found = key->values.find(Folded(name));
    if (found == key->values.end()) return std::nullopt;
    return found->second.value;
}

HRESULT DeleteValue(RegistryRoot root, std::string_view path, std::string_view name) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    Key* key = FindKey(RootKeys(store, root), path);
    if (!key) return S_FALSE;
    return key->values.erase(Folded(name)) != 0 ? S_OK : S_FALSE;
}

HRESULT DeleteTree(RegistryRoot root, std::string_view path) {
    if (!ValidPath(path)) return E_INVALIDARG;
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    Keys& keys = RootKeys(store, root);
    const std::string folded = Folded(path);
    if (keys.erase(folded) == 0) return S_FALSE;
    auto [first, prefix] = Below(keys, folded);
    auto last = first;
    while (last != keys.end() && last->first.starts_with(prefix)) ++last;
    keys.erase(first, last);
    return S_OK;
}

std::optional<std::vector<std::string>> Subkeys(RegistryRoot root, std::string_view path) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    Keys& keys = RootKeys(store, root);
    if (!FindKey(keys, path)) return std::nullopt;
    std::vector<std::string> names;
    auto [below, prefix] = Below(keys, Folded(path));
    for (; below != keys.end() && below->first.starts_with(prefix); ++below)
        if (below->first.find('\\', prefix.size()) == std::string::npos) names.push_back(below->second.name);
    return names;
}

std::optional<std::vector<std::string>> ValueNames(RegistryRoot root, std::string_view path) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    const Key* key = FindKey(RootKeys(store, root), path);
    if (!key) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& [folded, stored] : key->values) names.push_back(stored.name);
    return names;
}

}  // namespace registry_store
}  // namespace tessel
