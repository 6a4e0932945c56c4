// Outgoing events of an object: one connection point for a dispinterface,
// and the container part of the object that answers for it.
//
// The connection point is a part of its container: it lives exactly as long
// as the container's object and counts its references on it, but has an
// identity of its own (QueryInterface answers IUnknown and IConnectionPoint
// only). Sinks are kept in slots; a cookie is the one-based number of its
// slot, and a slot freed by Unadvise is the next one Advise fills.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/automation/com.h"
#include "platform/automation/com_ptr.h"

namespace tessel {

class ConnectionPoint final : public IConnectionPoint {
public:
    static constexpr std::size_t kFirstSlots = 4;

    // container is the object the point is a part of, iid the dispinterface
    // its sinks answer.
    ConnectionPoint(IConnectionPointContainer& container, const IID& iid) : container_(container), iid_(iid) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    ~ConnectionPoint() = default;

    const IID& iid() const { return iid_; }

    // Calls every sink advised before, in the order of their slots, with one
    // argument by DISPATCH_METHOD; what a sink answers is not read. A sink
    // unadvised meanwhile, by itself or another one, is not called any more;
    // one advised meanwhile is called only when its slot is among those the
    // firing started with. The container is held for the whole firing, so a
    // sink that lets go of the last reference to it does not end it early.
    void Fire(DISPID id, VARIANT argument) noexcept;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

private:
    IConnectionPointContainer& container_;
    const IID iid_;
    // The sinks as their connection interface; an empty slot is free.
    std::vector<ComPtr<IDispatch>> slots_;
};

// The IConnectionPointContainer of an object with one connection point, as a
// base of that object, which implements IUnknown.
class SingleConnectionPointContainer : public IConnectionPointContainer {
public:
    ConnectionPoint& connectionPoint() { return point_; }

    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
    // The one point for its own iid; any other answers CONNECT_E_NOCONNECTION.
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

protected:
    // The container only keeps a reference to its own part: it hands out
    // nothing before the object is complete.
    explicit SingleConnectionPointContainer(const IID& iid) : point_(*this, iid) {}
    ~SingleConnectionPointContainer() = default;

private:
    ConnectionPoint point_;
};

}  // namespace tessel
