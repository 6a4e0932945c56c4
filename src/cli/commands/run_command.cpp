#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "cli/commands/commands.h"
#include "cli/script/script_host.h"
#include "cli/hosting/script_target.h"
#include "cli/output/timings_report.h"
#include "com/ole/ole_container.h"
#include "platform/system/disk_file.h"

namespace tessel::cli {
namespace {

// A script is read whole before its first line runs.
constexpr std::uint64_t kMaxScriptSize = std::uint64_t{1} << 30;

// The folder part of a file name, either separator; empty for a bare name.
std::string FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash);
}

// The control the host drives: made directly, or (where there is OLE)
// activated from its registered class; null after printing why not.
std::unique_ptr<ScriptTarget> MakeTarget(bool direct) {
    constexpr int kWidth = ScriptHost::kWindowWidth;
    constexpr int kHeight = ScriptHost::kWindowHeight;
    std::unique_ptr<ScriptTarget> target;
    if (direct || !OleContainer::Available()) {
        target = MakeDirectTarget(DirectSite::Create(kWidth, kHeight));
    } else {
        std::unique_ptr<ControlSite> site;
        const HRESULT hr = CreateActivatedSite(kControlProgId, kWidth, kHeight, site);
        if (FAILED(hr)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
            std::cout << "error " << code << ": the control \"" << kControlProgId
                      << "\" cannot be activated; register it with \"regsvr32 CATessel.dll\" or run with --direct\n";
            return nullptr;
        }
        target = MakeWindowTarget(std::move(site));
    }
    if (!target) std::cout << "error: the control's window cannot be made\n";
    return target;
}

int RunScript(const std::string& scriptName, bool direct, bool timings) {
    std::istringstream file;
    if (!scriptName.empty()) {
        std::string text;
        const DiskFileRead read = ReadDiskFile(scriptName, kMaxScriptSize, text);
        if (read.problem != ReadProblem::kNone) {
            std::cout << "error: cannot read " << scriptName << ": " << ReadProblemReason(read, kMaxScriptSize) << "\n";
            return 1;
        }
        file.str(std::move(text));
    }
    // The output is buffered and goes out line by line of the script: kept
    // in step with C's stdout, every piece of a line would be a write of its
    // own (under Wine to a device such as /dev/null, a millisecond each).
    std::ios::sync_with_stdio(false);
    ScriptHost host(FolderOf(scriptName), std::cout);
    if (!host.Start(MakeTarget(direct))) return 1;
    if (timings) host.TimeEachLine();
    return host.Run(scriptName.empty() ? std::cin : file);
}

}  // namespace

void AddRunCommand(CLI::App& app, int& exitCode) {
    auto script = std::make_shared<std::string>();
    auto direct = std::make_shared<bool>(false);
    auto timings = std::make_shared<bool>(false);
    CLI::App* run = app.add_subcommand("run", "Drive one control by a script of automation calls and host commands");
    run->add_option("SCRIPT", *script, "The script; standard input when left out");
    run->add_flag("--direct", *direct,
                  "Make the control inside the program instead of activating the registered CATessel.dll "
                  "(natively always so)");
    AddTimingsFlag(*run, *timings, "each script line");
    run->callback([script, direct, timings, &exitCode] { exitCode = RunScript(*script, *direct, *timings); });
}

}  // namespace tessel::cli
