#include <cstdint>
#include <vector>

#include "platform/windows/host_window.h"
#include "platform/system/text.h"
#include "platform/windows/win32/handles_win32.h"

namespace tessel {
namespace {

// The client area's device context of a window until the end of the scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};


// An object selected into a device context until the end of the scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ != nullptr) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

    bool selected() const { return previous_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

struct FileCloser {
    void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};
using UniqueFile = std::unique_ptr<void, FileCloser>;

// The client area's pixels as a bottom-up 24-bit DIB, the rows padded to
// four bytes as a BMP file keeps them; empty when they cannot be read.
std::vector<std::uint8_t> ReadPixels(HWND window, int width, int height, BITMAPINFOHEADER& header) {
    const WindowDc screen(window);
    if (screen.get() == nullptr) return {};
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) return {};
    {
        const SelectedObject selection(memory.get(), bitmap.get());
        if (!selection.selected() ||
            !BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY | CAPTUREBLT)) {
            return {};
        }
    }
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
    header.biSizeImage = static_cast<DWORD>(pixels.size());
    // GetDIBits wants the bitmap out of every device context.
    if (GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) != height) {
        return {};
    }
    return pixels;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

}  // namespace

bool SaveWindowBitmap(const HostWindow& window, const std::string& path) {
    HWND handle = window.Handle();
    if (handle == nullptr || !IsWindowVisible(handle)) return false;
    const std::optional<WindowRect> client = window.ClientRect();
    if (!client || client->width <= 0 || client->height <= 0) return false;
    // Everything painted afresh, so the pixels are those of the current state.
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

    BITMAPINFOHEADER header{};
    const std::vector<std::uint8_t> pixels = ReadPixels(handle, client->width, client->height, header);
    if (pixels.empty()) return false;
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = static_cast<DWORD>(fileHeader.bfOffBits + pixels.size());

    const std::u16string widePath = Utf16FromUtf8(path);
    HANDLE opened = CreateFileW(reinterpret_cast<LPCWSTR>(widePath.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    const UniqueFile file(opened);
    return WriteAll(file.get(), &fileHeader, sizeof fileHeader) && WriteAll(file.get(), &header, sizeof header) &&
           WriteAll(file.get(), pixels.data(), pixels.size());
}

}  // namespace tessel
