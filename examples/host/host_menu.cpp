/*
 * Builds the menu bar from lists of items, one list for each popup. Popup turns a list into a
 * menu, and CreateHostMenu hangs the results on the bar. The command numbers set here come back to
 * the window in WM_COMMAND and are also how it finds the items it checks.
 */
#include "host_menu.h"

#include <initializer_list>

namespace host {
namespace {

struct Item {
    UINT command;  // 0 for a separator
    const wchar_t* text;
};

// Keeps the order of the list. Command 0 can stand for a separator because the real commands start
// at 100. The caller owns the returned menu until it is attached to another one.
HMENU Popup(std::initializer_list<Item> items) {
    HMENU popup = CreatePopupMenu();
    for (const Item& item : items) {
        if (item.command == 0) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(popup, MF_STRING, item.command, item.text);
        }
    }
    return popup;
}

}  // namespace

// With MF_POPUP the identifier parameter carries the popup's handle, hence the casts. The popups
// then belong to the bar and are destroyed with it.
HMENU CreateHostMenu() {
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({
                                   {kOpen, L"&Open..."},
                                   {kClear, L"&Clear"},
                                   {0, nullptr},
                                   {kExit, L"E&xit"},
                               })),
                L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({
                                   {kShowChanges, L"Show &changes"},
                                   {kShowAdded, L"Show &added"},
                                   {kShowRemoved, L"Show &removed"},
                                   {kShowEqual, L"Show &equal"},
                                   {kShowParentPathChanges, L"Show &parent-path changes"},
                                   {0, nullptr},
                                   {kDecisionColours, L"&Decision colours"},
                               })),
                L"&View");
    // S already belongs to Keep selected, so Overwrite selected answers to E; a letter used twice
    // in one popup would no longer pick a single item.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({
                                   {kDevelopmentSession, L"&Development session"},
                                   {0, nullptr},
                                   {kKeepAll, L"&Keep all"},
                                   {kOverwriteAll, L"&Overwrite all"},
                                   {kKeepSelected, L"Keep &selected"},
                                   {kOverwriteSelected, L"Overwrite s&elected"},
                                   {0, nullptr},
                                   {kShowMergeResult, L"Show merge &result"},
                                   {kCopySelectedText, L"&Copy selected text"},
                               })),
                L"&Merge");
    return bar;
}

}  // namespace host
