#include "com/connection_point.h"

#include <memory>
#include <new>
#include <span>
#include <utility>

#include "com/com_object.h"
#include "platform/automation/boundary.h"
#include "platform/windows/input_scope.h"

namespace tessel {
namespace {

// The connections at the moment they were enumerated.
struct Connection {
    ComPtr<IUnknown> sink;
    DWORD cookie;
};

struct ConnectionsKind {
    using Interface = IEnumConnections;
    using Item = Connection;
    using Element = CONNECTDATA;
    static const IID& Iid() { return IID_IEnumConnections; }
    static CONNECTDATA HandOut(const Connection& item) { return {ComPtr<IUnknown>(item.sink).Detach(), item.cookie}; }
};

struct PointsKind {
    using Interface = IEnumConnectionPoints;
    using Item = ComPtr<IConnectionPoint>;
    using Element = IConnectionPoint*;
    static const IID& Iid() { return IID_IEnumConnectionPoints; }
    static IConnectionPoint* HandOut(const ComPtr<IConnectionPoint>& item) { return ComPtr(item).Detach(); }
};

// A standard enumerator over a fixed list; clones share the list, each with
// a position of its own. Every element handed out carries a new reference.
template <typename Kind>
class ZEnumerator : public Kind::Interface {
public:
    using Items = std::shared_ptr<const std::vector<typename Kind::Item>>;

    static HRESULT Make(Items items, std::size_t position, typename Kind::Interface** out) {
        ComPtr<ZEnumerator> made = ComObject<ZEnumerator>::Create(std::move(items), position);
        if (!made) return E_OUTOFMEMORY;
        *out = made.Detach();
        return S_OK;
    }

    STDMETHODIMP Next(ULONG count, typename Kind::Element* elements, ULONG* fetched) override {
        if (elements == nullptr) return E_POINTER;
        // Only a caller asking for one element may leave the count out.
        if (fetched == nullptr && count != 1) return E_INVALIDARG;
        ULONG done = 0;
        for (; done < count && position_ < items_->size(); ++done, ++position_)
            elements[done] = Kind::HandOut((*items_)[position_]);
        if (fetched != nullptr) *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const std::size_t left = items_->size() - position_;
        if (count > left) {
            position_ = items_->size();
            return S_FALSE;
        }
        position_ += count;
        return S_OK;
    }
    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(typename Kind::Interface** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        return Make(items_, position_, out);
    }

    static std::span<const ComInterfaceEntry<ZEnumerator>> Interfaces() {
        static const ComInterfaceEntry<ZEnumerator> entries[] = {
            InterfaceEntry<ZEnumerator, typename Kind::Interface>(Kind::Iid()),
        };
        return entries;
    }

protected:
    ZEnumerator(Items items, std::size_t position) : items_(std::move(items)), position_(position) {}
    ~ZEnumerator() = default;

private:
    Items items_;
    std::size_t position_;
};

template <typename Kind>
HRESULT Enumerate(std::vector<typename Kind::Item> items, typename Kind::Interface** out) {
    return GuardBoundary([&] {
        return ZEnumerator<Kind>::Make(std::make_shared<const std::vector<typename Kind::Item>>(std::move(items)), 0,
                                       out);
    });
}

}  // namespace

void ConnectionPoint::Fire(DISPID id, VARIANT argument) noexcept {
    const ComPtr<IConnectionPointContainer> keep(&container_);
    // By index, as a handler that advises may move the slots.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
        const ComPtr<IDispatch> sink = slots_[i];
        if (!sink) continue;
        // Each sink gets a copy of its own, so one that writes into its
        // argument changes nothing for the next.
        VARIANTARG copy = argument;
        DISPPARAMS params{&copy, nullptr, 1, 0};
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    // A handler that let go of the last reference to the container ends it
    // only once the input message that fired is handled: the view and its
    // trees are still on the stack.
    try {
        AfterInput([keep] {});
    } catch (const std::bad_alloc&) {
        // Nowhere to wait: the container goes now, as it would outside input.
    }
}

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return container_.AddRef(); }
STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return container_.Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) return E_POINTER;
    *container = ComPtr<IConnectionPointContainer>(&container_).Detach();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (cookie == nullptr) return E_POINTER;
    *cookie = 0;
    if (sink == nullptr) return E_POINTER;
    ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(iid_, events.PutVoid())) || !events) return CONNECT_E_CANNOTCONNECT;
    std::size_t slot = 0;
    while (slot < slots_.size() && slots_[slot]) ++slot;
    if (slot == slots_.size()) {
        try {
            slots_.resize(slots_.empty() ? kFirstSlots : slots_.size() * 2);
        } catch (const std::bad_alloc&) {
            return CONNECT_E_ADVISELIMIT;
        }
    }
    slots_[slot] = std::move(events);
    *cookie = static_cast<DWORD>(slot + 1);
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    if (cookie == 0 || cookie > slots_.size() || !slots_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    // The slot is free before the sink is let go, in case its release calls back.
    const ComPtr<IDispatch> sink = std::move(slots_[cookie - 1]);
    return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections == nullptr) return E_POINTER;
    *connections = nullptr;
    return GuardBoundary([&] {
        std::vector<Connection> taken;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i]) taken.push_back({ComPtr<IUnknown>(slots_[i].Get()), static_cast<DWORD>(i + 1)});
        }
        return Enumerate<ConnectionsKind>(std::move(taken), connections);
    });
}

STDMETHODIMP SingleConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points == nullptr) return E_POINTER;
    *points = nullptr;
    return GuardBoundary([&] {
        return Enumerate<PointsKind>({ComPtr<IConnectionPoint>(&point_)}, points);
    });
}

STDMETHODIMP SingleConnectionPointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(iid, point_.iid())) return CONNECT_E_NOCONNECTION;
    *point = ComPtr<IConnectionPoint>(&point_).Detach();
    return S_OK;
}

}  // namespace tessel
