// A random script for one control made in the program: every automation
// method with any arguments, input to both trees, event sinks with lines run
// from inside their handlers, rules, decisions and rebuilds, one line at a
// time as "tessel run" reads them. Lines that cannot be parsed are skipped.
// After every line the rows of the two trees must still be in pairs.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>

#include "cli/hosting/control_site.h"
#include "cli/script/script_host.h"
#include "fuzz/row_pairs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    std::unique_ptr<cli::DirectSite> site = cli::DirectSite::Create(cli::ScriptHost::kWindowWidth, cli::ScriptHost::kWindowHeight);
    if (!site) return 0;
    // The host owns the site from here; the control lives as long as the host.
    const ZTesselWnd& control = site->control();
    std::ostringstream out;
    cli::ScriptHost host(TESSEL_FUZZ_SCRIPT_FOLDER, out);
    if (!host.Start(cli::MakeDirectTarget(std::move(site)))) return 0;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= script.size();) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::istringstream line{std::string(script.substr(start, end - start))};
        host.Run(line);
        fuzz::CheckRowPairs(control.view());
        out.str({});
        start = end + 1;
    }
    return 0;
}
