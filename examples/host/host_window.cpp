/*
 * Runs the main window around the hosted control, with a menu above it and a two-part status bar
 * below. Create makes the window, and AttachControl then adds the children, fetches the control's
 * interface and connects the event sink. Menu commands pass through WindowProc, Handle and
 * OnCommand and become calls on the control; its events come back through OnEvent and end in the
 * status bar. The filter flags live in the control, while the session and colour flags are kept
 * here. On WM_DESTROY the sink and the control are released before the child windows go.
 */
#include "host_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <array>

#include "atl_container.h"
#include "bstr.h"
#include "error_info.h"
#include "host_menu.h"

namespace host {

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kWindowClass[] = L"TesselHostWindow";
constexpr wchar_t kProgId[] = L"Calvara.Tessel.TesselWnd";
constexpr int kContainerId = 1;
constexpr int kStatusBarId = 2;

// A plain cast of true would give 1, which the comparisons with VARIANT_TRUE would take as not
// set.
VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The five filter flags: each menu item with the control's setter and
// getter. A flag counts as set only when it is VARIANT_TRUE (-1).
struct Filter {
    UINT command;
    HRESULT (STDMETHODCALLTYPE ITesselWnd7::*set)(VARIANT_BOOL);
    HRESULT (STDMETHODCALLTYPE ITesselWnd7::*get)(VARIANT_BOOL*);
};

// ToggleFilter and ShowChecks both walk this table. A new filter needs a row here and a larger
// array size, besides its menu item and its case in OnCommand.
constexpr std::array<Filter, 5> kFilters{{
    {kShowChanges, &ITesselWnd7::SetShowChanges, &ITesselWnd7::GetShowChanges},
    {kShowAdded, &ITesselWnd7::SetShowAdded, &ITesselWnd7::GetShowAdded},
    {kShowRemoved, &ITesselWnd7::SetShowRemoved, &ITesselWnd7::GetShowRemoved},
    {kShowEqual, &ITesselWnd7::SetShowEqual, &ITesselWnd7::GetShowEqual},
    {kShowParentPathChanges, &ITesselWnd7::SetShowParentPathChanges, &ITesselWnd7::GetShowParentPathChanges},
}};

const wchar_t* EventName(ControlEvent event) {
    switch (event) {
        case ControlEvent::LButtonDown: return L"OnLButtonDown";
        case ControlEvent::LButtonDblClick: return L"OnLButtonDblClick";
        case ControlEvent::ContextMenu2: return L"OnContextMenu2";
    }
    return L"?";
}

// Anything but tid_Source reads as the change tree, tid_Unset included, so OnEvent asks only for
// the event that carries a tree.
const wchar_t* TreeName(TreeIdentifier tree) { return tree == tid_Source ? L"tid_Source" : L"tid_Change"; }

void CheckItem(HMENU menu, UINT command, bool checked) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Create(HINSTANCE instance, std::wstring& error) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    // A class that is already registered in this process is used again, so a second window can be
    // created.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = L"The main window class cannot be registered.";
        return nullptr;
    }

    std::unique_ptr<HostWindow> host(new HostWindow());
    HMENU menu = CreateHostMenu();
    // The host pointer travels as the creation parameter, from which WindowProc takes it while
    // this call is still running.
    if (!CreateWindowExW(0, kWindowClass, L"Tessel host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                         CW_USEDEFAULT, 900, 600, nullptr, menu, instance, host.get())) {
        DestroyMenu(menu);
        error = L"The main window cannot be created.";
        return nullptr;
    }
    // Needs window_ as the parent of both children; WM_NCCREATE has set it by now.
    const HRESULT attached = host->AttachControl();
    if (FAILED(attached)) {
        error = L"The control \"" + std::wstring(kProgId) + L"\" cannot be created or connected (" +
                FormatHresult(attached) + L"). Is CATessel.dll registered?";
        // Leaving here destroys the host, and its destructor closes the window made above.
        return nullptr;
    }
    // Reads the flags through control_ without a test, so it may run only after the control is
    // attached.
    host->ShowChecks();
    host->Layout();
    return host;
}

HostWindow::~HostWindow() {
    // WM_NCDESTROY sets window_ to null, so a window the user has closed is not destroyed twice.
    // The members still exist while this call sends WM_DESTROY, whose handler uses them.
    if (window_) DestroyWindow(window_);
}

HRESULT HostWindow::AttachControl() {
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                 window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)),
                                 GetModuleHandleW(nullptr), nullptr);
    // The first part ends at 260 pixels and -1 stretches the second to the right edge. Part 0
    // tells what happened, part 1 the file or the element concerned.
    const std::array<int, 2> parts{260, -1};
    SendMessageW(statusBar_, SB_SETPARTS, parts.size(), reinterpret_cast<LPARAM>(parts.data()));

    container_ = CreateControlWindow(window_, kProgId, kContainerId);
    if (!container_) return HRESULT_FROM_WIN32(GetLastError());
    HRESULT result = GetControl(container_, control_);
    if (FAILED(result)) return result;
    // The handler holds a bare pointer to this host, so the connection has to end before the host
    // does; WM_DESTROY sees to that.
    const ComPtr<EventSink> sink = EventSink::Create([this](ControlEvent event, TreeIdentifier tree) { OnEvent(event, tree); });
    if (!sink) return E_OUTOFMEMORY;
    // The local reference ends on return; from then on the connection point's own reference keeps
    // the sink alive.
    return events_.Connect(control_.Get(), sink.Get());
}

// Writes error only on failure, and fetches its text right after the call, since a later COM call
// on this thread could replace the error object. The status bar shows the outcome and the file
// name in both cases.
HRESULT HostWindow::Open(const std::wstring& fileName, std::wstring& error) {
    Bstr name(fileName);
    const HRESULT result = control_->DisplayDifferences(name.Get());
    // Rich error information belongs to ITesselWnd, where the method is declared.
    if (FAILED(result)) error = DescribeFailure(control_.Get(), __uuidof(ITesselWnd), result);
    SetStatus(0, SUCCEEDED(result) ? L"Loaded" : L"Load failed");
    SetStatus(1, fileName);
    return result;
}

std::wstring HostWindow::StatusText(int part) const {
    std::array<wchar_t, 512> text{};
    // The low word is the length; the high word tells how the part is drawn.
    const auto length = LOWORD(SendMessageW(statusBar_, SB_GETTEXTLENGTHW, part, 0));
    // SB_GETTEXTW is given no buffer size, so the length is tested first. 511 characters and the
    // terminator just fit; from 512 on the answer is an empty string.
    if (length >= text.size()) return {};
    SendMessageW(statusBar_, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

HRESULT HostWindow::ReadMergeResult(MergeSummary& summary) const {
    // Outside a development session the call answers S_OK and leaves the
    // pointer as it was: null here.
    ComPtr<INodeMergeResult> root;
    const HRESULT result = control_->GetMergeResult(&root);
    if (FAILED(result)) return result;
    // A success code of its own, which lets callers tell "no merge result" from a failed call.
    if (!root) return S_FALSE;
    return SummariseMergeResult(root.Get(), summary);
}

std::wstring HostWindow::MergeResultText() const {
    MergeSummary summary;
    const HRESULT result = ReadMergeResult(summary);
    // S_FALSE passes the FAILED test and therefore gets its own test below.
    if (FAILED(result)) return L"No merge result (" + FormatHresult(result) + L")";
    if (result == S_FALSE) return L"No merge result outside a development session";
    return summary.rootType + L": " + FormatMergeSummary(summary);
}

LRESULT CALLBACK HostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* host = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here and not from the return value of CreateWindowExW, because Handle needs window_
        // for messages that arrive before that call returns.
        host->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
    }
    auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no host is stored yet.
    if (!host) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The last message of the window: both links are cut, so neither the window nor the
        // destructor uses the other afterwards.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        host->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return host->Handle(message, wParam, lParam);
}

LRESULT HostWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return 0;
        case WM_COMMAND:
            // OnCommand calls through control_ untested, so commands are dropped before the
            // control is attached and after WM_DESTROY has released it.
            if (control_) OnCommand(LOWORD(wParam));
            return 0;
        // Windows sends this to the parent before its children are destroyed, so the container and
        // its control still exist here.
        case WM_DESTROY:
            // The sink goes before the container takes the control with it.
            events_.Disconnect();
            control_.Reset();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void HostWindow::OnCommand(UINT command) {
    switch (command) {
        case kOpen: ChooseAndOpen(); break;
        case kClear:
            control_->Clear();
            SetStatus(0, L"Cleared");
            SetStatus(1, L"");
            break;
        case kExit: DestroyWindow(window_); break;
        case kShowChanges:
        case kShowAdded:
        case kShowRemoved:
        case kShowEqual:
        case kShowParentPathChanges: ToggleFilter(command); break;
        case kDecisionColours: ToggleDecisionColours(); break;
        case kDevelopmentSession: ToggleDevelopmentSession(); break;
        case kKeepAll: control_->KeepWorkspaceAll(); break;
        case kOverwriteAll: control_->OverwriteWorkspaceAll(); break;
        // Both act on the selection; the name argument is not read.
        case kKeepSelected: control_->KeepWorkspaceObject(nullptr); break;
        case kOverwriteSelected: control_->OverwriteWorkspaceObject(nullptr); break;
        case kShowMergeResult: MessageBoxW(window_, MergeResultText().c_str(), L"Merge result", MB_OK); break;
        case kCopySelectedText: CopySelectedText(); break;
        default: break;
    }
}

void HostWindow::OnEvent(ControlEvent event, TreeIdentifier tree) {
    // The control has selected the clicked row before it fires, so the
    // selection can be asked for at once.
    std::wstring eventText = EventName(event);
    if (event == ControlEvent::ContextMenu2) eventText += std::wstring(L" ") + TreeName(tree);
    SetStatus(0, eventText);
    Bstr name;
    Bstr path;
    if (control_->GetSelectedNodeInfo(name.Put(), path.Put()) == S_OK) {
        SetStatus(1, name.Text() + L"  " + path.Text());
    } else {
        SetStatus(1, L"Nothing selected");
    }
}

// Reads the flag from the control and writes back its opposite, so the host has no copy that could
// differ: VARIANT_TRUE becomes VARIANT_FALSE, and any other value becomes VARIANT_TRUE.
void HostWindow::ToggleFilter(UINT command) {
    for (const Filter& filter : kFilters) {
        if (filter.command != command) continue;
        VARIANT_BOOL shown = VARIANT_FALSE;
        (control_.Get()->*filter.get)(&shown);
        (control_.Get()->*filter.set)(ToVariantBool(shown != VARIANT_TRUE));
        // The flags change the view only when it is updated (S_FALSE while
        // nothing is loaded).
        control_->UpdateView();
    }
    // Reads the flags back from the control, so the check mark shows what the control has stored.
    ShowChecks();
}

// The session is switched before the items are serialized again, so that the rebuild already runs
// in the new mode.
void HostWindow::ToggleDevelopmentSession() {
    developmentSession_ = !developmentSession_;
    control_->OpenSession(developmentSession_ ? sdDiffQEL : sdDiffNone);
    // The nodes take part in merging from the next build on.
    control_->SerializeResultItems();
    ShowChecks();
}

void HostWindow::ToggleDecisionColours() {
    decisionColours_ = !decisionColours_;
    // Mode 1 shows the decision colours and mode 0 turns them off; the check mark follows the
    // host's own flag.
    control_->SetViewMode(decisionColours_ ? 1 : 0);
    ShowChecks();
}

void HostWindow::ChooseAndOpen() {
    // Zero-filled because the dialog takes the buffer's text as the initial file name; empty means
    // none.
    std::array<wchar_t, MAX_PATH> fileName{};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = window_;
    // Pairs of label and pattern, each ended by a null. The literal's own terminator supplies the
    // second null that ends the list.
    dialog.lpstrFilter = L"Difference results (*.xml)\0*.xml\0All files\0*.*\0";
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // Cancelling also ends here, without a message.
    if (!GetOpenFileNameW(&dialog)) return;
    std::wstring error;
    if (FAILED(Open(fileName.data(), error))) MessageBoxW(window_, error.c_str(), L"Cannot open", MB_OK | MB_ICONERROR);
}

void HostWindow::CopySelectedText() {
    // Source and change labels with the selection's children; S_FALSE when
    // nothing is selected or the clipboard is busy.
    const HRESULT result = control_->CopySelectedTextToClipboard(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE);
    // Compared with S_OK because SUCCEEDED would count S_FALSE as copied.
    SetStatus(0, result == S_OK ? L"Copied to the clipboard" : L"Nothing copied");
}

void HostWindow::Layout() {
    // WM_SIZE can arrive before AttachControl has made the children; Create calls Layout again
    // once they exist.
    if (!statusBar_ || !container_) return;
    // On WM_SIZE the bar places itself along the parent's bottom edge and ignores the values sent,
    // so this has to come before its height is read.
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT client{};
    RECT status{};
    GetClientRect(window_, &client);
    GetWindowRect(statusBar_, &status);
    // The container gets what the bar leaves: a client height of 560 and a bar of 20 give 540. The
    // bar's rectangle is in screen coordinates, but only its height is used, so nothing has to be
    // converted.
    MoveWindow(container_, 0, 0, client.right, client.bottom - (status.bottom - status.top), TRUE);
}

void HostWindow::ShowChecks() {
    HMENU menu = GetMenu(window_);
    for (const Filter& filter : kFilters) {
        // Preset so that a getter that writes nothing leaves the item unchecked.
        VARIANT_BOOL shown = VARIANT_FALSE;
        (control_.Get()->*filter.get)(&shown);
        CheckItem(menu, filter.command, shown == VARIANT_TRUE);
    }
    CheckItem(menu, kDecisionColours, decisionColours_);
    CheckItem(menu, kDevelopmentSession, developmentSession_);
}

void HostWindow::SetStatus(int part, const std::wstring& text) {
    // SendMessageW returns only after the bar has handled the text, so a temporary string will do.
    SendMessageW(statusBar_, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace host
