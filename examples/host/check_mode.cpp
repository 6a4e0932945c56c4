#include "check_mode.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "bstr.h"
#include "host_menu.h"
#include "merge_summary.h"
#include "tree_rows.h"

namespace host {
namespace {

// The row clicked: deep enough in the sample to have a name, and the row
// below it lies inside the same object.
constexpr int kClickedRow = 6;

std::string Utf8(std::wstring_view text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// One line of output; the C runtime turns each "\n" into CR LF, so the
// control's own line ends lose their CR.
void Print(std::wstring_view line) {
    std::string text = Utf8(line);
    std::erase(text, '\r');
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::wstring ClipboardText(HWND owner) {
    if (!OpenClipboard(owner)) return L"(the clipboard cannot be opened)";
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

class Check {
public:
    explicit Check(HostWindow& host) : host_(host) {}

    void Expect(bool condition, std::wstring_view what) {
        if (condition) return;
        Print(L"FAILED: " + std::wstring(what));
        failed_ = true;
    }

    void Command(UINT command) { SendMessageW(host_.Window(), WM_COMMAND, command, 0); }

    // Prints both row counts; they must agree, as the trees are one pair.
    int Rows(std::wstring_view when) {
        const int source = ShownRowCount(trees_.source);
        const int change = ShownRowCount(trees_.change);
        Print(std::wstring(when) + L": source " + std::to_wstring(source) + L" rows, change " + std::to_wstring(change) +
              L" rows");
        Expect(source == change, L"both trees show the same number of rows");
        return source;
    }

    // A double click is a click, then the double-click press and a release.
    void Click(HWND tree, int index, UINT down, UINT up, std::wstring_view what) {
        const HTREEITEM row = ShownRow(tree, index);
        Expect(row != nullptr, L"there is a row to click");
        if (!row) return;
        if (down == WM_LBUTTONDBLCLK) ClickRow(tree, row, WM_LBUTTONDOWN, WM_LBUTTONUP);
        ClickRow(tree, row, down, up);
        Print(std::wstring(what) + L": " + host_.StatusText(0) + L" | " + host_.StatusText(1));
    }

    std::wstring SelectedName() {
        Bstr name;
        Bstr path;
        host_.Control()->GetSelectedNodeInfo(name.Put(), path.Put());
        return name.Text();
    }

    MergeSummary Merge(std::wstring_view what) {
        MergeSummary summary;
        Expect(host_.ReadMergeResult(summary) == S_OK, L"GetMergeResult answers in a development session");
        Print(std::wstring(what) + L": " + host_.MergeResultText());
        return summary;
    }

    int Run(const std::wstring& fileName) {
        std::wstring error;
        if (FAILED(host_.Open(fileName, error))) {
            Print(L"FAILED: " + fileName + L" does not load: " + error);
            return 1;
        }
        trees_ = FindTrees(host_.Container());
        Expect(trees_.source && trees_.change, L"the control shows two tree views");
        if (failed_) return 1;

        const int loaded = Rows(L"loaded");
        Command(kShowAdded);
        const int filtered = Rows(L"added hidden");
        Expect(filtered > 0 && filtered < loaded, L"hiding the added elements takes rows away");

        Click(trees_.source, kClickedRow, WM_LBUTTONDOWN, WM_LBUTTONUP, L"click source row");
        const HTREEITEM sourceRow = ShownRow(trees_.source, kClickedRow);
        const HTREEITEM changeRow = ShownRow(trees_.change, kClickedRow);
        Expect(host_.StatusText(0) == L"OnLButtonDown", L"the click is reported as OnLButtonDown");
        Expect(TreeView_GetSelection(trees_.source) == sourceRow, L"the clicked row is selected");
        // Outside a development session the paired row shows the selected
        // state without becoming the change tree's caret.
        Expect((TreeView_GetItemState(trees_.change, changeRow, TVIS_SELECTED) & TVIS_SELECTED) != 0,
               L"the paired row of the change tree is selected");
        const std::wstring name = SelectedName();
        Expect(!name.empty() && RowText(trees_.source, sourceRow).find(name) != std::wstring::npos,
               L"GetSelectedNodeInfo names the clicked row's element");

        Command(kCopySelectedText);
        const std::wstring copied = ClipboardText(host_.Window());
        Print(L"clipboard: " + copied.substr(0, copied.find(L"\r\n")));
        Expect(copied == RowText(trees_.source, sourceRow) + L"\t" + RowText(trees_.change, changeRow) + L"\r\n",
               L"the clipboard holds the selected row pair as one line");

        Click(trees_.change, kClickedRow, WM_RBUTTONDOWN, WM_RBUTTONUP, L"right click change row");
        Expect(host_.StatusText(0) == L"OnContextMenu2 tid_Change", L"the right click is reported with tid_Change");

        Command(kDevelopmentSession);
        Expect(Rows(L"development session") == filtered, L"the rebuild keeps the filters");
        Command(kOverwriteAll);
        const MergeSummary overwritten = Merge(L"overwrite all");
        Expect(overwritten.elements > 0 && overwritten.byState[OverwriteWorkspaceObject] == overwritten.elements,
               L"after Overwrite all every element is overwritten");

        // A click inside an object selects the whole object in a development session.
        Click(trees_.source, kClickedRow + 1, WM_LBUTTONDOWN, WM_LBUTTONUP, L"click source row below");
        Expect(SelectedName() == name, L"the click below selects the enclosing object");
        Expect(ShownRowIndex(trees_.source, TreeView_GetSelection(trees_.source)) == kClickedRow &&
                   ShownRowIndex(trees_.change, TreeView_GetSelection(trees_.change)) == kClickedRow,
               L"both trees move their caret to the object's rows");
        Command(kKeepSelected);
        const MergeSummary kept = Merge(L"keep selected");
        Expect(kept.byState[KeepWorkspaceObject] > 0 && kept.byState[OverwriteWorkspaceObject] > 0,
               L"Keep selected keeps the object and leaves the rest overwritten");

        Click(trees_.source, kClickedRow, WM_LBUTTONDBLCLK, WM_LBUTTONUP, L"double click source row");
        Expect(host_.StatusText(0) == L"OnLButtonDblClick", L"the double click is reported as OnLButtonDblClick");
        Expect(Rows(L"collapsed") < filtered, L"the double click collapses the row in both trees");

        Print(failed_ ? L"check failed" : L"check passed");
        return failed_ ? 1 : 0;
    }

private:
    HostWindow& host_;
    TreePair trees_;
    bool failed_ = false;
};

}  // namespace

int RunCheck(HostWindow& host, const std::wstring& fileName) {
    // The window stays hidden: the control, its trees and their messages are
    // the same, and under Wine each change to the trees of a shown window
    // costs far more (3 s against 0.25 s for this check).
    return Check(host).Run(fileName);
}

}  // namespace host
