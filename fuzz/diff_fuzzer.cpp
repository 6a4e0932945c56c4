// Two AUTOSAR documents compared into a difference result file: the input's
// bytes are the master, a line "====", and the modified document, and its
// first byte chooses the options: UUIDs, numbers, the equal mode, ignored
// tags, attributes and paths, added ordered lists and keys. Nothing may
// crash, leak or hang, and every result written must be a valid result
// file that a view loads and shows with its rows in pairs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "compare/compare_files.h"
#include "control/diff_view.h"
#include "fuzz/row_pairs.h"

namespace tessel::fuzz {
namespace {

// A scratch file of this process, removed when it goes.
class ScratchFile {
public:
    // The process id keeps fuzzers running side by side apart, and the role keeps the files of one
    // process apart.
    explicit ScratchFile(std::string_view role)
        : path_((std::filesystem::temp_directory_path() /
                 ("tessel-diff-fuzzer-" + std::to_string(getpid()) + "-" + std::string(role) + ".xml"))
                    .string()) {}
    ~ScratchFile() { std::remove(path_.c_str()); }

    bool Write(std::string_view bytes) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose flushes the buffer and can fail after a full fwrite, so both results count. It
        // stands first so that the file is closed after a short write too.
        return std::fclose(file) == 0 && written;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

compare::CompareOptions OptionsOf(unsigned char bits) {
    compare::CompareOptions options;
    options.difference.useUuid = (bits & 1) != 0;
    options.difference.numeric = (bits & 2) != 0;
    constexpr compare::EqualMode kModes[] = {compare::EqualMode::kContext, compare::EqualMode::kAll,
                                             compare::EqualMode::kNone, compare::EqualMode::kContext};
    options.difference.equal = kModes[(bits >> 2) & 3];
    if ((bits & 16) != 0) options.ignoredTags = {"ADMIN-DATA", "@UUID", "/AUTOSAR/AR-PACKAGES/AR-PACKAGE[Tmp]"};
    if ((bits & 32) != 0) options.ignoredTags.emplace_back("SHORT-NAME");
    if ((bits & 64) != 0) {
        options.pairing.AddOrdered("ELEMENTS");
        options.pairing.AddOrdered("ECUC-CONTAINER-VALUE/PARAMETER-VALUES");
    }
    if ((bits & 128) != 0) {
        options.pairing.AddKey("ECUC-NUMERICAL-PARAM-VALUE=VALUE");
        options.pairing.AddKey("NONQUEUED-RECEIVER-COM-SPEC=INIT-VALUE");
    }
    return options;
}

}  // namespace
}  // namespace tessel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    // The first byte is spent on the options; without it size - 1 below would wrap round.
    if (size < 1) return 0;
    const compare::CompareOptions options = fuzz::OptionsOf(data[0]);
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr std::string_view kSeparator = "\n====\n";
    const std::size_t split = input.find(kSeparator);
    // Input without a separator is cut in half, so it still gives two documents: "abcde" becomes
    // "ab" and "cde". Otherwise the first separator counts, and later ones stay in the modified
    // document.
    const std::string_view master = split == std::string_view::npos ? input.substr(0, input.size() / 2)
                                                                     : input.substr(0, split);
    const std::string_view modified = split == std::string_view::npos ? input.substr(input.size() / 2)
                                                                       : input.substr(split + kSeparator.size());
    // Static, so the same three paths serve every input and each Write replaces the former
    // content. abort runs no destructors, so after a failed check the files remain.
    static const fuzz::ScratchFile masterFile("master");
    static const fuzz::ScratchFile modifiedFile("modified");
    static const fuzz::ScratchFile resultFile("result");
    if (!masterFile.Write(master) || !modifiedFile.Write(modified)) return 0;

    std::string result;
    const compare::CompareReport report =
        compare::CompareFiles(masterFile.path(), modifiedFile.path(), options, [&result](std::string_view text) {
            result.append(text);
            return true;
        });
    // Refusing the input without output is a normal end. A failed comparison that did write
    // something goes on, and its output must load like any other.
    if (report.outcome == compare::CompareOutcome::kFailed && result.empty()) return 0;
    if (report.outcome != compare::CompareOutcome::kFailed && result.empty()) {
        std::fprintf(stderr, "a comparison that did not fail wrote nothing\n");
        std::abort();
    }
    if (!resultFile.Write(result)) return 0;
    DiffView view;
    if (!view.OpenWindow(HostWindow::Create())) return 0;
    const HRESULT loaded = view.DisplayDifferences(resultFile.path());
    if (FAILED(loaded)) {
        std::fprintf(stderr, "the comparison wrote a result that does not load: 0x%08lX\n%s\n",
                     static_cast<unsigned long>(loaded), result.c_str());
        // Aborting makes the fuzzer record the input as a crash; the result printed before it
        // shows what was refused.
        std::abort();
    }
    fuzz::CheckRowPairs(view);
    return 0;
}
