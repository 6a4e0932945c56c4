#include <algorithm>

#include "platform/windows/host_window.h"
#include "platform/windows/input_scope.h"
#include "platform/system/text.h"
#include "platform/windows/win32/handles_win32.h"
#include "platform/windows/win32/tree_view_win32.h"

namespace tessel {
namespace {

constexpr wchar_t kClassName[] = L"TesselHostWindow";
// The window's extra bytes tie it to its object for the window procedure:
// a window property would cost a call to Wine's server on every message.
constexpr int kObjectSlot = 0;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
// Hidden: it only parents the views of tools and tests.
constexpr DWORD kHiddenStyle = WS_POPUP;

class Win32HostWindow final : public HostWindow {
public:
    explicit Win32HostWindow(UniqueWindow window) : window_(std::move(window)) {
        SetWindowLongPtrW(window_.get(), kObjectSlot, reinterpret_cast<LONG_PTR>(this));
    }

    // A class left registered by an unloaded DLL would point at freed code.
    // Unregistering fails harmlessly while other host windows still use it.
    ~Win32HostWindow() override {
        if (window_) SetWindowLongPtrW(window_.get(), kObjectSlot, 0);
        window_.reset();
        UnregisterClassW(kClassName, CodeModule());
    }

    HWND Handle() const override { return window_.get(); }
    HWND Parent() const override { return window_ ? GetParent(window_.get()) : nullptr; }

    std::optional<WindowRect> ClientRect() const override {
        RECT rect{};
        if (!window_ || !GetClientRect(window_.get(), &rect)) return std::nullopt;
        return WindowRect{0, 0, rect.right, rect.bottom};
    }

    bool SetBounds(const WindowRect& bounds) override {
        return window_ && MoveWindow(window_.get(), bounds.x, bounds.y, bounds.width, bounds.height, TRUE) != 0;
    }

    void SetObserver(HostWindowObserver* observer) override { observer_ = observer; }
    void Repaint() override {
        InvalidateRect(window_.get(), nullptr, TRUE);
        UpdateWindow(window_.get());
    }

    void OnSize() const {
        if (observer_ != nullptr) observer_->OnSize();
    }

    // False when nobody listens.
    bool OnInput(UINT message, WPARAM wParam, LPARAM lParam) const {
        if (observer_ == nullptr) return false;
        observer_->OnInput(message, wParam, lParam);
        return true;
    }

    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessageW(window_.get(), message, wParam, lParam);
    }

    // The window went with its parent or by a close: the handle is no
    // longer ours to destroy, and may soon name another window.
    void OnDestroyed() {
        SetWindowLongPtrW(window_.get(), kObjectSlot, 0);
        static_cast<void>(window_.release());
    }

private:
    UniqueWindow window_;
    HostWindowObserver* observer_ = nullptr;
};

// Someone else's window: moved, read and sent to, never destroyed.
class AttachedHostWindow final : public HostWindow {
public:
    explicit AttachedHostWindow(HWND window) : window_(window) {}

    HWND Handle() const override { return window_; }
    HWND Parent() const override { return GetParent(window_); }

    std::optional<WindowRect> ClientRect() const override {
        RECT rect{};
        if (!GetClientRect(window_, &rect)) return std::nullopt;
        return WindowRect{0, 0, rect.right, rect.bottom};
    }

    bool SetBounds(const WindowRect& bounds) override {
        return MoveWindow(window_, bounds.x, bounds.y, std::max(bounds.width, 0), std::max(bounds.height, 0), TRUE) != 0;
    }

    void Repaint() override {
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
    }

    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessageW(window_, message, wParam, lParam);
    }

    void SetObserver(HostWindowObserver*) override {}

private:
    HWND window_;
};

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const InputScope scope;
    // Null while CreateWindowExW runs: its first WM_SIZE comes before the
    // object exists.
    auto* host = reinterpret_cast<Win32HostWindow*>(GetWindowLongPtrW(window, kObjectSlot));
    switch (message) {
        case WM_NOTIFY:
            if (lParam != 0) {
                if (const std::optional<LRESULT> answer = RouteTreeViewNotify(*reinterpret_cast<NMHDR*>(lParam))) {
                    return *answer;
                }
            }
            break;
        case WM_SIZE:
            if (host != nullptr) host->OnSize();
            break;
        case WM_CONTEXTMENU:
            // Heard here, the request goes no further up to the container.
            if (host != nullptr && host->OnInput(message, wParam, lParam)) return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (host != nullptr) host->OnInput(message, wParam, lParam);
            break;
        case WM_NCDESTROY:
            if (host != nullptr) host->OnDestroyed();
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::unique_ptr<HostWindow> MakeHostWindow(DWORD style, std::string_view title, const WindowRect& bounds, HWND parent) {
    HMODULE module = CodeModule();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;

    const std::u16string wideTitle = Utf16FromUtf8(title);
    UniqueWindow window(CreateWindowExW(0, kClassName, reinterpret_cast<LPCWSTR>(wideTitle.c_str()), style, bounds.x,
                                        bounds.y, std::max(bounds.width, 0), std::max(bounds.height, 0), parent,
                                        nullptr, module, nullptr));
    if (!window) {
        UnregisterClassW(kClassName, module);
        return nullptr;
    }
    return std::make_unique<Win32HostWindow>(std::move(window));
}

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Create() {
    return MakeHostWindow(kHiddenStyle, "", WindowRect{0, 0, kHiddenWidth, kHiddenHeight}, nullptr);
}

std::unique_ptr<HostWindow> HostWindow::CreateFrame(std::string_view title, int clientWidth, int clientHeight) {
    RECT rect{0, 0, std::max(clientWidth, 0), std::max(clientHeight, 0)};
    if (!AdjustWindowRectEx(&rect, kFrameStyle, FALSE, 0)) return nullptr;
    return MakeHostWindow(kFrameStyle, title, WindowRect{0, 0, rect.right - rect.left, rect.bottom - rect.top}, nullptr);
}

std::unique_ptr<HostWindow> HostWindow::CreateChild(HWND parent, const WindowRect& bounds) {
    if (parent == nullptr) return nullptr;
    return MakeHostWindow(kChildStyle, "", bounds, parent);
}

std::unique_ptr<HostWindow> HostWindow::Attach(HWND window) {
    if (window == nullptr || !IsWindow(window)) return nullptr;
    return std::make_unique<AttachedHostWindow>(window);
}

}  // namespace tessel
