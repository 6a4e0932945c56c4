// The native stand-ins for the windows and images of the tree views: nothing
// to show, so a host is a rectangle with a parent and an observer, and the
// image list only counts.
#include <algorithm>
#include <unordered_set>

#include "platform/windows/host_window.h"
#include "platform/windows/image_list.h"
#include "platform/windows/input_scope.h"
#include "platform/windows/window_messages.h"

namespace tessel {
namespace {

class HeadlessHostWindow;

// Every window of the process, so that a handle can be taken for its window.
std::unordered_set<const HeadlessHostWindow*>& LiveWindows() {
    static std::unordered_set<const HeadlessHostWindow*> windows;
    return windows;
}

class HeadlessHostWindow final : public HostWindow {
public:
    HeadlessHostWindow(HWND parent, const WindowRect& bounds) : parent_(parent), bounds_(Clamped(bounds)) {
        LiveWindows().insert(this);
    }
    ~HeadlessHostWindow() override { LiveWindows().erase(this); }
    HeadlessHostWindow(const HeadlessHostWindow&) = delete;
    HeadlessHostWindow& operator=(const HeadlessHostWindow&) = delete;

    HWND Handle() const override { return reinterpret_cast<HWND>(const_cast<HeadlessHostWindow*>(this)); }
    HWND Parent() const override { return parent_; }

    // Without a frame the client area is the whole window.
    std::optional<WindowRect> ClientRect() const override { return WindowRect{0, 0, bounds_.width, bounds_.height}; }

    // Synchronous, as MoveWindow sends WM_SIZE.
    bool SetBounds(const WindowRect& bounds) override {
        const WindowRect before = bounds_;
        bounds_ = Clamped(bounds);
        if ((bounds_.width != before.width || bounds_.height != before.height) && observer_ != nullptr) {
            observer_->OnSize();
        }
        return true;
    }

    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override {
        const InputScope scope;
        const bool input = message == WM_CONTEXTMENU || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
        if (input && observer_ != nullptr) observer_->OnInput(message, wParam, lParam);
        return 0;
    }

    void SetObserver(HostWindowObserver* observer) override { observer_ = observer; }
    void Repaint() override {}

private:
    static WindowRect Clamped(const WindowRect& bounds) {
        return WindowRect{bounds.x, bounds.y, std::max(bounds.width, 0), std::max(bounds.height, 0)};
    }

    HWND parent_;
    WindowRect bounds_;
    HostWindowObserver* observer_ = nullptr;
};

// Someone else's window, handed every call but the observer's.
class AttachedHostWindow final : public HostWindow {
public:
    explicit AttachedHostWindow(HostWindow& window) : window_(window) {}

    HWND Handle() const override { return window_.Handle(); }
    HWND Parent() const override { return window_.Parent(); }
    std::optional<WindowRect> ClientRect() const override { return window_.ClientRect(); }
    bool SetBounds(const WindowRect& bounds) override { return window_.SetBounds(bounds); }
    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override {
        return window_.SendInput(message, wParam, lParam);
    }
    void SetObserver(HostWindowObserver*) override {}
    void Repaint() override { window_.Repaint(); }

private:
    HostWindow& window_;
};

class HeadlessImageList final : public ImageList {
public:
    int AddBitmap(int resourceId, COLORREF transparent) override { return count_++; }
    int AddIcon(int resourceId) override { return count_++; }
    int Count() const override { return count_; }

private:
    int count_ = 0;
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Create() {
    return std::make_unique<HeadlessHostWindow>(nullptr, WindowRect{0, 0, kHiddenWidth, kHiddenHeight});
}

std::unique_ptr<HostWindow> HostWindow::CreateFrame(std::string_view title, int clientWidth, int clientHeight) {
    return std::make_unique<HeadlessHostWindow>(nullptr, WindowRect{0, 0, clientWidth, clientHeight});
}

std::unique_ptr<HostWindow> HostWindow::CreateChild(HWND parent, const WindowRect& bounds) {
    if (parent == nullptr) return nullptr;
    return std::make_unique<HeadlessHostWindow>(parent, bounds);
}

std::unique_ptr<HostWindow> HostWindow::Attach(HWND window) {
    // The handle of a headless window is the object itself.
    auto* found = reinterpret_cast<HeadlessHostWindow*>(window);
    if (!LiveWindows().contains(found)) return nullptr;
    return std::make_unique<AttachedHostWindow>(*found);
}

bool SaveWindowBitmap(const HostWindow& window, const std::string& path) { return false; }

std::unique_ptr<ImageList> ImageList::Create() { return std::make_unique<HeadlessImageList>(); }

}  // namespace tessel
