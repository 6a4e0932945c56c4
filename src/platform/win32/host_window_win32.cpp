#include "platform/host_window.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/tree_view_win32.h"

namespace tessel {
namespace {

constexpr wchar_t kClassName[] = L"TesselHostWindow";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam != 0 && RouteTreeViewNotify(*reinterpret_cast<const NMHDR*>(lParam))) {
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class Win32HostWindow final : public HostWindow {
public:
    explicit Win32HostWindow(UniqueWindow window) : window_(std::move(window)) {}

    // A class left registered by an unloaded DLL would point at freed code.
    // Unregistering fails harmlessly while other host windows still use it.
    ~Win32HostWindow() override {
        window_.reset();
        UnregisterClassW(kClassName, CodeModule());
    }

    HWND Handle() const override { return window_.get(); }

private:
    UniqueWindow window_;
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Create() {
    HMODULE module = CodeModule();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;

    // Hidden: it only parents the views of tools and tests.
    UniqueWindow window(CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, module, nullptr));
    if (!window) {
        UnregisterClassW(kClassName, module);
        return nullptr;
    }
    return std::make_unique<Win32HostWindow>(std::move(window));
}

}  // namespace tessel
