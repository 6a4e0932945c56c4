// tessel: the command-line tool over the viewer's core.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/com.h"
#ifdef _WIN32
#include <shellapi.h>

#include "platform/text.h"
#endif

namespace {

// COM (MSXML, the tree views) lives in a single-threaded apartment on Windows.
class ComApartment {
public:
#ifdef _WIN32
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
#endif
};

}  // namespace

int main(int argc, char** argv) {
    [[maybe_unused]] const ComApartment apartment;
    CLI::App app{"tessel: views the differences of a difference result file"};
    app.require_subcommand(1);
    // File names start with "/" natively: never read them as Windows-style options.
    app.allow_windows_style_options(false);
    int exitCode = 0;
    tessel::cli::AddCheckCommand(app, exitCode);
    tessel::cli::AddViewCommand(app, exitCode);
#ifdef _WIN32
    // The narrow argv of Windows is in the ANSI code page; file names are
    // taken from the UTF-16 command line instead, as UTF-8 like every text.
    std::vector<std::string> arguments;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        for (int i = 0; i < argc; ++i)
            arguments.push_back(tessel::Utf8FromUtf16(reinterpret_cast<const char16_t*>(wide[i])));
        LocalFree(wide);
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    argv = pointers.data();
    argc = static_cast<int>(pointers.size());
#endif
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
