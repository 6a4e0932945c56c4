// Where the script host's control lives: created by the program itself in a
// frame of its own, or activated through COM by its ProgID and held in place
// by our OLE container. Either way the host reaches it through its IUnknown
// and its window.
#pragma once

#include <memory>
#include <string_view>

#include "control/tessel_wnd.h"
#include "platform/windows/host_window.h"
#include "com/ole/ole_container.h"

namespace tessel::cli {

// The ProgID tessel.exe activates by default.
inline constexpr std::string_view kControlProgId = "Calvara.Tessel.TesselWnd";

class ControlSite {
public:
    virtual ~ControlSite() = default;

    virtual IUnknown& Control() const = 0;
    // The control's own window, the parent of its trees.
    virtual HWND Window() const = 0;
    // Sizes the control's window as its container does; false when it cannot.
    virtual bool Resize(int width, int height) = 0;
};

// The control made directly, in the program, in a child window of a visible frame.
class DirectSite final : public ControlSite {
public:
    // Null when the frame, the control or its window cannot be made.
    static std::unique_ptr<DirectSite> Create(int width, int height);

    IUnknown& Control() const override;
    HWND Window() const override;
    // The control's window moved, as a container without OLE moves it.
    bool Resize(int width, int height) override;

    ZTesselWnd& control() const { return *control_.Get(); }

    // A control whose window is already open in a child of frame.
    DirectSite(std::unique_ptr<HostWindow> frame, ComPtr<ZTesselWnd> control);

private:
    // The frame outlives the control, whose window is its child.
    std::unique_ptr<HostWindow> frame_;
    ComPtr<ZTesselWnd> control_;
};

// The control of the class registered under progId, activated in place in
// our OLE container (Windows only). The failure of the activation otherwise.
HRESULT CreateActivatedSite(std::string_view progId, int width, int height, std::unique_ptr<ControlSite>& out);

}  // namespace tessel::cli
