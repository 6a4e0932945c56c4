/*
 * Gives the script host one way to reach a control, whoever made it. DirectSite builds the control
 * inside a frame of the program, while ActivatedSite passes each request on to an OLE container
 * that it owns.
 */
#include "cli/hosting/control_site.h"

#include <utility>

namespace tessel::cli {
namespace {

class ActivatedSite final : public ControlSite {
public:
    explicit ActivatedSite(std::unique_ptr<OleContainer> container) : container_(std::move(container)) {}

    IUnknown& Control() const override { return container_->Object(); }
    HWND Window() const override { return container_->ObjectWindow(); }
    // The container is placed at its parent's origin; only the size varies.
    bool Resize(int width, int height) override { return SUCCEEDED(container_->Move({0, 0, width, height})); }

private:
    std::unique_ptr<OleContainer> container_;
};

}  // namespace

DirectSite::DirectSite(std::unique_ptr<HostWindow> frame, ComPtr<ZTesselWnd> control)
    : frame_(std::move(frame)), control_(std::move(control)) {}

std::unique_ptr<DirectSite> DirectSite::Create(int width, int height) {
    std::unique_ptr<HostWindow> frame = HostWindow::CreateFrame("tessel run", width, height);
    ComPtr<ZTesselWnd> control = ZTesselWnd::Create();
    if (!frame || !control) return nullptr;
    // The frame has to exist by now, because the control's window is made as its child.
    if (!control->OpenWindow(HostWindow::CreateChild(frame->Handle(), {0, 0, width, height}))) return nullptr;
    return std::make_unique<DirectSite>(std::move(frame), std::move(control));
}

// Names one interface of the control for the conversion to IUnknown to go through.
IUnknown& DirectSite::Control() const { return static_cast<ITesselWnd7&>(*control_.Get()); }

HWND DirectSite::Window() const { return control_->view().window()->Handle(); }

bool DirectSite::Resize(int width, int height) {
    return control_->view().window()->SetBounds({0, 0, width, height});
}

HRESULT CreateActivatedSite(std::string_view progId, int width, int height, std::unique_ptr<ControlSite>& out) {
    // Emptied first, so that a failed activation leaves null and not the caller's former site.
    out.reset();
    std::unique_ptr<OleContainer> container;
    const HRESULT hr = OleContainer::Create(progId, width, height, container);
    if (FAILED(hr)) return hr;
    out = std::make_unique<ActivatedSite>(std::move(container));
    return S_OK;
}

}  // namespace tessel::cli
