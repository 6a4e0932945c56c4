/*
 * Connects sinks to the control's event connection point, prints the events they hear and runs the
 * script lines registered for them. Advise creates a ZScriptSink and gives it a listener that
 * leads to Heard; Heard prints the event, looks up its name among the handlers and passes their
 * lines to the runner given at construction. Sinks are kept by cookie, handlers by event name, so
 * the handlers serve whichever sink hears the event. One flag shared by the sinks marks that
 * handler lines are running, and events arriving meanwhile are only printed.
 */
#include "cli/script/script_events.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>

#include "cli/output/escape.h"
#include "cli/output/result_code.h"
#include "com/com_object.h"
#include "com/guids.h"
#include "com/tessel_wnd_events.h"
#include "platform/automation/bstr.h"

namespace tessel::cli {
namespace {

struct EventName {
    DISPID id;
    const char* name;
};

// Used both to print events and to check the names "on" accepts, so the keys of handlers_ match
// what NameOf returns.
constexpr EventName kEvents[] = {
    {kDispidOnContextMenu, "OnContextMenu"},
    {kDispidOnLButtonDown, "OnLButtonDown"},
    {kDispidOnLButtonDblClick, "OnLButtonDblClick"},
    {kDispidOnContextMenu2, "OnContextMenu2"},
};

// An id outside the table, say 7, becomes "dispid7". It is printed but can have no handler, as On
// refuses such a name.
std::string NameOf(DISPID id) {
    for (const EventName& event : kEvents)
        if (event.id == id) return event.name;
    return "dispid" + std::to_string(id);
}

bool IsEventName(std::string_view name) {
    for (const EventName& event : kEvents)
        if (name == event.name) return true;
    return false;
}

// "<type> <value>" of an event argument.
std::string Describe(const VARIANT& value) {
    switch (value.vt) {
        case VT_EMPTY: return "VT_EMPTY -";
        case VT_I4: return "VT_I4 " + std::to_string(value.lVal);
        case VT_BOOL: return "VT_BOOL " + std::to_string(value.boolVal);
        case VT_BSTR: return "VT_BSTR " + QuotedText(Utf8FromBstr(value.bstrVal));
        case VT_DISPATCH: return std::string("VT_DISPATCH ") + (value.pdispVal != nullptr ? "object" : "null");
        default: {
            char text[24];
            // Other types show their number without a value: VT_BYREF | VT_I4 gives "vt=0x4003 -".
            // The VARTYPE has 16 bits, so four digits always suffice and the buffer has room to
            // spare.
            std::snprintf(text, sizeof text, "vt=0x%04X -", static_cast<unsigned>(value.vt));
            return text;
        }
    }
}

// Set for the life of one handler's lines, however they end.
class HandlerScope {
public:
    // The destructor clears the flag instead of restoring an earlier value, so scopes must not
    // nest; Heard returns before making a second one. Clearing it there also covers an exception
    // from a line.
    explicit HandlerScope(bool& flag) : flag_(flag) { flag_ = true; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
    ~HandlerScope() { flag_ = false; }

private:
    bool& flag_;
};

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

}  // namespace

// A sink that hands every event it hears to its listener.
class ZScriptSink : public IDispatch {
public:
    using Listener = std::function<void(DISPID id, const DISPPARAMS& params)>;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    // Events arrive by DISPID, so the sink has no names to offer.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        if (params == nullptr) return E_POINTER;
        return GuardBoundary([&] {
            if (listener) listener(id, *params);
            return S_OK;
        });
    }

    static std::span<const ComInterfaceEntry<ZScriptSink>> Interfaces() {
        // The event interface is a dispinterface, called through IDispatch's own methods, so one
        // pointer answers for both ids.
        static const ComInterfaceEntry<ZScriptSink> entries[] = {
            InterfaceEntry<ZScriptSink, IDispatch>(DIID__ITesselWndEvents2),
            InterfaceEntry<ZScriptSink, IDispatch>(IID_IDispatch),
        };
        return entries;
    }

    // Empty until Advise has a cookie and again once ScriptEvents is being destroyed; Invoke then
    // ignores the event and returns S_OK.
    Listener listener;

protected:
    ZScriptSink() = default;
    ~ZScriptSink() = default;
};

ScriptEvents::ScriptEvents(IUnknown& control, std::ostream& out, LineRunner runLine)
    : control_(control), out_(out), runLine_(std::move(runLine)) {}

ScriptEvents::~ScriptEvents() {
    ComPtr<IConnectionPoint> point;
    const bool found = SUCCEEDED(FindPoint(point));
    for (auto& [cookie, sink] : sinks_) {
        // The listener holds a pointer to this ScriptEvents. Dropping it first, even when no
        // connection point was found, keeps a sink that is still referenced elsewhere from calling
        // Heard on a destroyed object.
        sink->listener = nullptr;
        if (found) point->Unadvise(cookie);
    }
}

HRESULT ScriptEvents::FindPoint(ComPtr<IConnectionPoint>& point) const {
    ComPtr<IConnectionPointContainer> container;
    const HRESULT hr = control_.QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
    if (FAILED(hr)) return hr;
    return container->FindConnectionPoint(DIID__ITesselWndEvents2, point.Put());
}

std::string ScriptEvents::Advise(const std::vector<Token>& tokens) {
    if (!tokens.empty()) return "advise takes no arguments";
    ComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(point);
    ComPtr<ZScriptSink> sink = ComObject<ZScriptSink>::Create();
    if (SUCCEEDED(hr) && !sink) hr = E_OUTOFMEMORY;
    DWORD cookie = 0;
    if (SUCCEEDED(hr)) hr = point->Advise(sink.Get(), &cookie);
    if (SUCCEEDED(hr)) {
        // The cookie is known only after the connection is made, so an event fired during Advise
        // itself is not heard. A failed connection leaves no sink in the map and prints cookie=0.
        sink->listener = [this, cookie](DISPID id, const DISPPARAMS& params) { Heard(cookie, id, params); };
        sinks_[cookie] = std::move(sink);
    }
    out_ << "advise -> " << ResultCodeText(hr) << " cookie=" << cookie << "\n";
    return {};
}

std::string ScriptEvents::Unadvise(const std::vector<Token>& tokens) {
    // Any 32-bit cookie, on either platform, and nothing past it.
    std::uint32_t cookie = 0;
    const std::string text = tokens.size() == 1 && !tokens[0].quoted ? tokens[0].text : std::string();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cookie);
    // The whole token must be a number: "12x" stops short of the end, "-1" does not parse as
    // unsigned, and 4294967296 is out of range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return "unadvise takes a cookie";
    ComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(point);
    if (SUCCEEDED(hr)) hr = point->Unadvise(static_cast<DWORD>(cookie));
    // The sink may be in the middle of its own handler: it stays whole, and
    // the connection point no longer calls it.
    if (SUCCEEDED(hr)) sinks_.erase(static_cast<DWORD>(cookie));
    out_ << "unadvise -> " << ResultCodeText(hr) << "\n";
    return {};
}

// "on OnLButtonDown dump" stores "dump" under OnLButtonDown. The line is copied, since text is
// only a view, and is not checked until the event runs it.
std::string ScriptEvents::On(std::string_view text) {
    const std::string_view rest = SkipBlanks(text);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    const std::string_view event = rest.substr(0, end);
    if (!IsEventName(event))
        return "on takes an event: OnContextMenu, OnLButtonDown, OnLButtonDblClick or OnContextMenu2";
    const std::string_view line = SkipBlanks(rest.substr(end));
    if (line.empty())
        handlers_.erase(std::string(event));
    else
        handlers_[std::string(event)].emplace_back(line);
    return {};
}

void ScriptEvents::Heard(DWORD cookie, DISPID id, const DISPPARAMS& params) {
    const std::string name = NameOf(id);
    out_ << "event " << name;
    // DISPPARAMS holds its arguments last first, so counting down prints them in declared order.
    // Testing before the decrement keeps the unsigned index valid when cArgs is 0.
    for (UINT i = params.cArgs; i-- > 0;) out_ << " " << Describe(params.rgvarg[i]);
    if (sinks_.size() > 1) out_ << " sink=" << cookie;
    out_ << "\n";
    const auto found = handlers_.find(name);
    if (inHandler_ || found == handlers_.end()) return;
    // A line may change the handlers while they run.
    const std::vector<std::string> lines = found->second;
    const HandlerScope scope(inHandler_);
    for (const std::string& line : lines) {
        // A line that fails is reported in the output only: the handler's other lines still run,
        // and the script is not stopped by it.
        if (std::string error = runLine_(line); !error.empty()) out_ << "error in " << name << ": " << error << "\n";
    }
}

}  // namespace tessel::cli
