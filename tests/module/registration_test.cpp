// regsvr32, a client we did not write, registers and unregisters
// CATessel.dll in the suite's Wine prefix; the registry is read back through
// the registry API. One program, run alone: it takes the registration away
// while it runs and leaves the DLL registered when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/com.h"
#include "platform/system/text.h"

namespace tessel {
namespace {

// These paths carry no root, since Open() and Listing() take the root as a separate argument. This
// one and the next are below HKEY_CLASSES_ROOT, the category below HKEY_LOCAL_MACHINE.
constexpr const char* kControl = "CLSID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}";
constexpr const char* kMergeResult = "CLSID\\{15705F49-3C1A-4452-A28F-63BCACAEB3FA}";
constexpr const char* kCategory =
    "Software\\Classes\\Component Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281}";

// Every key the two scripts write and take away again, under HKCR.
const char* const kOurKeys[] = {
    "Calvara.Tessel.TesselWnd.1", "Calvara.Tessel.TesselWnd", "AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}",
    kControl, "CATessel.NodeMergeResult.1", "CATessel.NodeMergeResult", kMergeResult,
    "TypeLib\\{3F08FAEB-6AA3-49AB-9185-D9C0B56BB359}"};

// Lets a unique_ptr own a registry key. HKEY is itself a pointer type, so the alias below strips
// the pointer to get the element type. unique_ptr skips the deleter when it holds null, so a
// failed Open() closes nothing.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// wchar_t has 16 bits on Windows, so copying unit by unit keeps the UTF-16 as it is, surrogate
// pairs included.
std::wstring Wide(const std::string& text) {
    const std::u16string wide = Utf16FromUtf8(text);
    return std::wstring(wide.begin(), wide.end());
}

// Takes an explicit length because registry data need not end in a null. The cast relies on
// wchar_t and char16_t having the same size.
std::string Narrow(const wchar_t* text, std::size_t length) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// Returns null on any failure, not only for a missing key, and Exists() therefore answers false in
// the same cases.
UniqueKey Open(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    return UniqueKey(key);
}

bool Exists(HKEY root, const std::string& path) { return Open(root, path) != nullptr; }

// The key and everything below it as lines "path" and "path|name=value"
// (an empty name for the default value), keys before their values and
// subkeys in the order the registry lists them.
std::vector<std::string> Listing(HKEY root, const std::string& top) {
    std::vector<std::string> lines;
    // A stack of paths still to visit takes the place of recursion. The last path pushed is the
    // next one listed.
    std::vector<std::string> pending{top};
    while (!pending.empty()) {
        const std::string path = std::move(pending.back());
        pending.pop_back();
        const UniqueKey key = Open(root, path);
        // A missing top key gives an empty list rather than an error, which is what OurKeys()
        // needs once everything is unregistered.
        if (!key) continue;
        lines.push_back(path);
        // Key names have at most 255 characters, which leaves room for the terminating null. The
        // buffer serves value names and subkey names in turn.
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            // Goes in as the buffer's capacity and comes back as the name's length, so it has to
            // be set again on every pass.
            DWORD nameLength = 256;
            wchar_t data[1024] = {};
            // Counted in bytes, with one character held back so that the zeroed buffer still ends
            // in a null.
            DWORD dataBytes = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                              &dataBytes) != ERROR_SUCCESS)
                break;
            // Stored strings usually count their terminating null. "1.0" comes back as 8 bytes,
            // thus 4 characters, which the loop below trims to 3.
            std::size_t length = dataBytes / sizeof(wchar_t);
            while (length > 0 && data[length - 1] == L'\0') --length;
            // Only REG_SZ data is shown as text. A value of another type appears as "?", so it
            // cannot pass for the expected string.
            lines.push_back(path + "|" + Narrow(name, nameLength) + "=" + (type == REG_SZ ? Narrow(data, length) : "?"));
        }
        std::vector<std::string> children;
        for (DWORD index = 0;; ++index) {
            DWORD nameLength = 256;
            if (RegEnumKeyExW(key.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.push_back(path + "\\" + Narrow(name, nameLength));
        }
        // Pushed in reverse because the stack is read from its end: for children A and B, B goes
        // in first, so A and all below it are listed before B.
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
    }
    return lines;
}

// Joins the listings in the order of kOurKeys. Keys that do not exist add nothing, so an empty
// result means that none of them is left.
std::vector<std::string> OurKeys() {
    std::vector<std::string> all;
    for (const char* top : kOurKeys) {
        std::vector<std::string> lines = Listing(HKEY_CLASSES_ROOT, top);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

// The DLL as Windows programs name it: the Unix root is drive Z.
std::string DllPath() {
    // The macro has to be a string literal for the three parts to join, and an absolute path:
    // "/build/out" would give "Z:\build\out\CATessel.dll" after the slashes are turned.
    std::string path = "Z:" TESSEL_ARTEFACTS_DIR "/CATessel.dll";
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// regsvr32's exit code, or -1 when it cannot be started.
int Regsvr32(const std::wstring& arguments) {
    // /s suppresses the message boxes, which would otherwise leave the wait below hanging. The
    // path is quoted in case it contains spaces.
    std::wstring command = L"regsvr32.exe /s " + arguments + L" \"" + Wide(DllPath()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    // The exit code is final only once the process has ended. Asked earlier, the call would report
    // STILL_ACTIVE.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // The thread handle comes with the process handle, and both have to be closed.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// The beginning of a default value's line in the form Listing() writes it. The expected text is
// appended to it.
std::string Default(const std::string& path) { return path + "|="; }

TEST(RegistrationTest, Regsvr32RegistersAndUnregistersExactlyOurKeys) {
    const std::string module = DllPath();
    // An assertion, since nothing further down means anything without a successful registration.
    ASSERT_EQ(Regsvr32(L""), 0);
    const std::vector<std::string> control = Listing(HKEY_CLASSES_ROOT, kControl);
    const std::string c = kControl;
    const std::vector<std::string> expectedControl = {
        c,
        Default(c) + "Calvara Tessel",
        c + "|AppID={E7EA232B-F3D8-4986-90AC-7F07B653E3AF}",
    };
    // Guards the range of three lines taken next, which would run past the end of a shorter
    // listing.
    ASSERT_GE(control.size(), expectedControl.size());
    // Listing() puts a key's own values before its subkeys, so the first three lines are the key
    // and its two values.
    EXPECT_EQ(std::vector<std::string>(control.begin(), control.begin() + 3), expectedControl);
    // The subkeys, in whatever order the registry keeps them.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"\\ProgID", "Calvara.Tessel.TesselWnd.1"},
        {"\\VersionIndependentProgID", "Calvara.Tessel.TesselWnd"},
        {"\\InprocServer32", module},
        {"\\ToolboxBitmap32", module + ", 103"},
        {"\\MiscStatus", "0"},
        {"\\MiscStatus\\1", "131473"},
        {"\\TypeLib", "{3F08FAEB-6AA3-49ab-9185-D9C0B56BB359}"},
        {"\\Version", "1.0"},
    };
    for (const auto& [key, value] : values) {
        // Looks for the whole line, key and text together, so a right value under the wrong key
        // does not count.
        EXPECT_NE(std::find(control.begin(), control.end(), Default(c + key) + value), control.end()) << key;
    }
    // These keys are expected to exist, whatever values they may have, so the line searched for is
    // the bare path.
    for (const char* key : {"\\Programmable", "\\Control",
                            "\\Implemented Categories\\{8C9900EE-6A99-483b-930A-034B80F7A281}"}) {
        EXPECT_NE(std::find(control.begin(), control.end(), c + key), control.end()) << key;
    }
    EXPECT_NE(std::find(control.begin(), control.end(), c + "\\InprocServer32|ThreadingModel=Apartment"), control.end());

    // Compared as a whole, unlike the control's key, so an extra value or subkey fails the test as
    // well.
    EXPECT_EQ(Listing(HKEY_CLASSES_ROOT, "AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}"),
              (std::vector<std::string>{"AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}",
                                        Default("AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}") + "TesselWnd",
                                        "AppID\\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}|DllSurrogate="}));
    EXPECT_EQ(Listing(HKEY_CLASSES_ROOT, "Calvara.Tessel.TesselWnd"),
              (std::vector<std::string>{"Calvara.Tessel.TesselWnd", Default("Calvara.Tessel.TesselWnd") + "TesselWnd Class",
                                        "Calvara.Tessel.TesselWnd\\CLSID",
                                        Default("Calvara.Tessel.TesselWnd\\CLSID") + "{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}",
                                        "Calvara.Tessel.TesselWnd\\CurVer",
                                        Default("Calvara.Tessel.TesselWnd\\CurVer") + "Calvara.Tessel.TesselWnd.1"}));
    EXPECT_EQ(Listing(HKEY_CLASSES_ROOT, "CATessel.NodeMergeResult.1"),
              (std::vector<std::string>{"CATessel.NodeMergeResult.1",
                                        Default("CATessel.NodeMergeResult.1") + "NodeMergeResult Class",
                                        "CATessel.NodeMergeResult.1\\CLSID",
                                        Default("CATessel.NodeMergeResult.1\\CLSID") +
                                            "{15705F49-3C1A-4452-A28F-63BCACAEB3FA}"}));
    const std::vector<std::string> mergeResult = Listing(HKEY_CLASSES_ROOT, kMergeResult);
    const std::string m = kMergeResult;
    for (const std::string& line : {Default(m) + "NodeMergeResult Class", Default(m + "\\ProgID") + "CATessel.NodeMergeResult.1",
                                    Default(m + "\\VersionIndependentProgID") + "CATessel.NodeMergeResult",
                                    m + "\\Programmable", Default(m + "\\InprocServer32") + module,
                                    m + "\\InprocServer32|ThreadingModel=Apartment",
                                    Default(m + "\\TypeLib") + "{3F08FAEB-6AA3-49ab-9185-D9C0B56BB359}"}) {
        EXPECT_NE(std::find(mergeResult.begin(), mergeResult.end(), line), mergeResult.end()) << line;
    }
    EXPECT_EQ(Listing(HKEY_LOCAL_MACHINE, kCategory),
              (std::vector<std::string>{kCategory, Default(kCategory) + "Calvara ActiveX Component"}));
    // The type library's key is checked on its own, as it is not among the keys the registrar test
    // expects from the two scripts.
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, "TypeLib\\{3F08FAEB-6AA3-49AB-9185-D9C0B56BB359}\\1.0"));

    // Registering again replaces the keys written afresh: a stray subkey goes.
    const std::vector<std::string> first = OurKeys();
    HKEY stray = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, Wide(c + "\\Stray").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &stray,
                              nullptr),
              ERROR_SUCCESS);
    // Closed at once, so that the test holds no handle on a key that regsvr32 is about to delete.
    RegCloseKey(stray);
    ASSERT_EQ(Regsvr32(L""), 0);
    EXPECT_EQ(OurKeys(), first);

    ASSERT_EQ(Regsvr32(L"/u"), 0);
    // Empty for all of kOurKeys, so the type library's key has to go along with the classes.
    EXPECT_EQ(OurKeys(), std::vector<std::string>{});
    // Parents shared with other software must survive, and so must the category, which other
    // components may use too.
    for (const char* kept : {"CLSID", "AppID"}) EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, kept)) << kept;
    EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, kCategory));
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, "Interface\\{855E02AF-016B-4631-A1ED-8CCBA0E6BACE}"));

    ASSERT_EQ(Regsvr32(L""), 0);
}

}  // namespace
}  // namespace tessel
