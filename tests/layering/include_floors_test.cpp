// The floors of the source tree: a file includes headers of its own floor or
// of floors below it, never above, so the COM module can sit on the control
// without a cycle. Read from the sources themselves, so it stays true
// without anyone watching it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {
namespace {

// Bottom up, from support/ (generic pieces that include nothing of ours).
// module/ (the DLL) and cli/ (the tool) share the top floor but never include
// each other; so do result/ (reading a result file) and compare/ (writing one
// from two AUTOSAR files), and control/ (the control) and merge/ (the merged
// file of a comparison's decisions).
const std::map<std::string, int>& Floors() {
    static const std::map<std::string, int> floors = {
        {"support", 0}, {"platform", 1}, {"com", 2},    {"result", 3}, {"compare", 3},
        {"tree", 4},    {"control", 5},  {"merge", 5},  {"module", 6}, {"cli", 6},
    };
    return floors;
}

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// The platform backend a path lies in, at whatever depth: "native", "win32",
// or empty for code of both platforms.
std::string_view Backend(const std::string& path) {
    for (const std::string_view backend : {"native", "win32"})
        if (("/" + path).find("/" + std::string(backend) + "/") != std::string::npos) return backend;
    return {};
}

// The path of each quoted include, with its line number.
std::vector<std::pair<int, std::string>> QuotedIncludes(const std::string& text) {
    std::vector<std::pair<int, std::string>> includes;
    std::size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string content = text.substr(start, end - start);
        const std::size_t hash = content.find_first_not_of(" \t");
        if (hash != std::string::npos && content.compare(hash, 8, "#include") == 0) {
            const std::size_t open = content.find('"', hash);
            const std::size_t close = open == std::string::npos ? open : content.find('"', open + 1);
            if (close != std::string::npos) includes.emplace_back(line, content.substr(open + 1, close - open - 1));
        }
        start = end + 1;
    }
    return includes;
}

// Why the include of included by file (both relative to src/) breaks the
// floors, or nothing when it keeps them.
std::optional<std::string> Violation(const std::string& file, const std::string& included) {
    const auto& floors = Floors();
    const auto from = floors.find(TopFolder(file));
    const auto to = floors.find(TopFolder(included));
    if (from == floors.end()) return "the file is in no floor";
    if (to == floors.end()) return "\"" + included + "\" is in no floor";
    if (to->second > from->second) return "\"" + included + "\" is on a higher floor";
    if (to->second == from->second && to->first != from->first) return "\"" + included + "\" is beside it, not below";
    // Each platform backend stands alone, whichever concern it serves.
    const std::string_view fromBackend = Backend(file);
    const std::string_view toBackend = Backend(included);
    if (!fromBackend.empty() && !toBackend.empty() && fromBackend != toBackend)
        return "\"" + included + "\" is the other platform's backend";
    return std::nullopt;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(IncludeFloorsTest, EveryIncludeUnderSrcPointsToItsFloorOrBelow) {
    const std::filesystem::path src = std::filesystem::path(TESSEL_SOURCE_DIR) / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".rc")) continue;
        ++files;
        const std::string file = std::filesystem::relative(entry.path(), src).generic_string();
        for (const auto& [line, included] : QuotedIncludes(ReadFile(entry.path()))) {
            if (const std::optional<std::string> why = Violation(file, included))
                ADD_FAILURE() << "src/" << file << ":" << line << ": " << *why;
        }
    }
    EXPECT_GT(files, 0) << "no sources under " << src;
}

struct IncludeCase {
    const char* file;
    const char* included;
    bool allowed;
};

void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.file << " -> " << c.included; }

class IncludeRuleTest : public testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeRuleTest, JudgesTheInclude) {
    const IncludeCase& c = GetParam();
    EXPECT_EQ(!Violation(c.file, c.included).has_value(), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRuleTest,
    testing::Values(
        // Upward pointers of the kind the floors exist to prevent.
        IncludeCase{"result/diff_result_item.cpp", "tree/node_merge_result.h", false},
        IncludeCase{"tree/node_merge_result.cpp", "module/guids.h", false},
        IncludeCase{"tree/node_merge_result.h", "module/com_object.h", false},
        IncludeCase{"platform/system/native/resources_native.cpp", "module/messages.h", false},
        IncludeCase{"platform/system/win32/resources_win32.cpp", "com/messages.h", false},
        IncludeCase{"control/diff_view.cpp", "cli/output/tree_print.h", false},
        IncludeCase{"module/resources.rc", "cli/commands/commands.h", false},
        IncludeCase{"cli/commands/main.cpp", "module/server.h", false},
        IncludeCase{"compare/compare_files.cpp", "result/diff_result_loader.h", false},
        IncludeCase{"support/arena.h", "platform/automation/com.h", false},
        IncludeCase{"support/tree_walk.h", "tree/diff_tree_node.h", false},
        // The window system knows nothing of the OLE embedding above it.
        IncludeCase{"platform/windows/win32/host_window_win32.cpp", "com/ole/ole_embedding.h", false},
        IncludeCase{"tree/visibility.cpp", "other/file.h", false},
        // Sideways between the backends, within a concern or across concerns.
        IncludeCase{"platform/windows/native/headless_tree_view.cpp", "platform/windows/win32/tree_view_win32.h", false},
        IncludeCase{"platform/system/native/process_native.cpp", "platform/windows/win32/handles_win32.h", false},
        IncludeCase{"platform/xml/win32/xml_msxml.cpp", "platform/automation/native/com_native.h", false},
        IncludeCase{"com/ole/win32/ole_view_win32.cpp", "platform/windows/native/headless_tree_view.h", false},
        // Downward and sideways within a floor.
        IncludeCase{"tree/node_merge_result.h", "com/dispatch.h", true},
        IncludeCase{"tree/diff_tree_node.h", "support/arena_list.h", true},
        IncludeCase{"support/child_array.h", "support/destroy_subtree.h", true},
        IncludeCase{"result/report_error.cpp", "platform/system/resources.h", true},
        IncludeCase{"cli/commands/show_result.h", "control/diff_view.h", true},
        IncludeCase{"cli/commands/diff_run.h", "compare/compare_files.h", true},
        IncludeCase{"cli/script/script_host.cpp", "cli/output/tree_print.h", true},
        IncludeCase{"module/resources_native.cpp", "platform/system/native/resource_table.h", true},
        IncludeCase{"platform/windows/win32/tree_view_win32.cpp", "platform/windows/tree_view.h", true},
        IncludeCase{"platform/system/win32/registry_win32.cpp", "platform/windows/win32/handles_win32.h", true},
        IncludeCase{"com/ole/win32/ole_embedding_win32.cpp", "platform/automation/boundary.h", true},
        // The OLE objects stand on the floor of the COM framework.
        IncludeCase{"com/ole/win32/ole_in_place_win32.cpp", "com/com_object.h", true},
        IncludeCase{"com/com_object.h", "platform/automation/boundary.h", true}));

TEST(IncludeFloorsTest, FindsQuotedIncludesWithTheirLines) {
    const auto includes = QuotedIncludes("// x\n#include <vector>\n#include \"a/b.h\"\n  #  include \"c.h\"\n#include \"d/e.h\"");
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0], (std::pair<int, std::string>{3, "a/b.h"}));
    EXPECT_EQ(includes[1], (std::pair<int, std::string>{5, "d/e.h"}));
}

}  // namespace
}  // namespace tessel
