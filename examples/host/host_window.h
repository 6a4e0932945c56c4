// The host's main window: the control filling the client area above a
// status bar, the menu of host_menu.h, and the control's events shown in
// the status bar.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include <wrl/client.h>

#include "CATessel_h.h"
#include "event_sink.h"
#include "merge_summary.h"

namespace host {

class HostWindow {
public:
    // Registers the window class, creates the window with the control in
    // it and connects the event sink. Null, with the reason in error, when
    // any step fails. Needs OLE initialised and AtlAxWinInit called.
    static std::unique_ptr<HostWindow> Create(HINSTANCE instance, std::wstring& error);

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow();

    HWND Window() const { return window_; }
    HWND Container() const { return container_; }
    ITesselWnd7* Control() const { return control_.Get(); }

    // Loads a difference result file; the control's message when it fails.
    HRESULT Open(const std::wstring& fileName, std::wstring& error);

    // The text of a status bar part: 0 the last event, 1 the selection.
    std::wstring StatusText(int part) const;

    // The merge decisions of the development session; S_FALSE outside one.
    HRESULT ReadMergeResult(MergeSummary& summary) const;
    // The same as one line for a message box.
    std::wstring MergeResultText() const;

private:
    HostWindow() = default;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HRESULT AttachControl();
    void OnCommand(UINT command);
    void OnEvent(ControlEvent event, TreeIdentifier tree);
    void ToggleFilter(UINT command);
    void ToggleDevelopmentSession();
    void ToggleDecisionColours();
    void ChooseAndOpen();
    void CopySelectedText();
    void Layout();
    void ShowChecks();
    void SetStatus(int part, const std::wstring& text);

    HWND window_ = nullptr;
    HWND container_ = nullptr;
    HWND statusBar_ = nullptr;
    Microsoft::WRL::ComPtr<ITesselWnd7> control_;
    EventConnection events_;
    bool developmentSession_ = false;
    bool decisionColours_ = false;
};

}  // namespace host
