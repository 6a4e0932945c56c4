// tessel_host: a small Win32 host of the CATessel control.
//
//   tessel_host.exe                 the viewer; File > Open loads a result
//   tessel_host.exe --check FILE    loads FILE, clicks, filters and merges
//                                   by itself, prints what it saw and exits
//                                   0 when everything was as expected
//
// The control must be registered (regsvr32 CATessel.dll).
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "atl_container.h"
#include "check_mode.h"
#include "host_window.h"

namespace {

// OLE for the apartment of the user-interface thread: the control is
// apartment-threaded, and in-place activation and the clipboard need OLE,
// not only COM.
class OleApartment {
public:
    OleApartment() : result_(OleInitialize(nullptr)) {}
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;
    ~OleApartment() {
        if (SUCCEEDED(result_)) OleUninitialize();
    }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

int Fail(const std::wstring& message) {
    std::fwprintf(stderr, L"tessel_host: %ls\n", message.c_str());
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool check = argc == 3 && std::wstring(argv[1]) == L"--check";
    if (argc != 1 && !check) return Fail(L"usage: tessel_host [--check FILE]");

    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    OleApartment apartment;
    if (FAILED(apartment.Result())) return Fail(L"OLE cannot be initialised.");
    if (!AtlAxWinInit()) return Fail(L"atl.dll's container window class cannot be registered.");

    std::wstring error;
    auto host = host::HostWindow::Create(GetModuleHandleW(nullptr), error);
    if (!host) return Fail(error);
    if (check) return host::RunCheck(*host, argv[2]);

    ShowWindow(host->Window(), SW_SHOWDEFAULT);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
