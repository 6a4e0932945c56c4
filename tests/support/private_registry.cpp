/*
 * Gives each test a registry view below a key of its own and renders such a view as sorted text.
 * The key is removed before and after the test through the system registry, while the test itself
 * works through the mapped view.
 */
#include "support/private_registry.h"

#include <algorithm>
#include <utility>

namespace tessel::test {
namespace {

// Works only while a test is running, as current_test_info is null otherwise. GoogleTest sets it
// before it constructs the fixture, so the constructor may call this.
std::string TestKeyName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

std::string Rendered(const RegistryValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return '"' + *text + '"';
    return "dword:" + std::to_string(std::get<DWORD>(value));
}

}  // namespace

// The view is made from basePath_, so that member must stay declared before registry_.
PrivateRegistryTest::PrivateRegistryTest()
    : basePath_("Software\\Tessel Registrar Tests\\" + TestKeyName()),
      registry_(Registry::Under(RegistryRoot::CurrentUser, basePath_)) {}

// Also clears what an earlier run left when it ended before TearDown.
void PrivateRegistryTest::SetUp() { Registry::System().DeleteTree(RegistryRoot::CurrentUser, basePath_); }

void PrivateRegistryTest::TearDown() { Registry::System().DeleteTree(RegistryRoot::CurrentUser, basePath_); }

std::vector<std::string> RegistryListing(const Registry& registry) {
    const std::pair<RegistryRoot, const char*> roots[] = {
        {RegistryRoot::ClassesRoot, "HKCR"}, {RegistryRoot::LocalMachine, "HKLM"}, {RegistryRoot::CurrentUser, "HKCU"}};
    std::vector<std::string> lines;
    for (const auto& [root, rootName] : roots) {
        // The empty path stands for the root itself, whose values are listed but which gets no
        // line of its own. Keys are taken from the end of the list, and the final sort makes that
        // order irrelevant.
        std::vector<std::string> pending{""};
        while (!pending.empty()) {
            const std::string path = std::move(pending.back());
            pending.pop_back();
            const std::string label = path.empty() ? std::string(rootName) : std::string(rootName) + "\\" + path;
            if (!path.empty()) lines.push_back(label);
            for (const std::string& name : registry.ValueNames(root, path).value_or(std::vector<std::string>{})) {
                const std::optional<RegistryValue> value = registry.QueryValue(root, path, name);
                lines.push_back(label + " : " + (name.empty() ? "@" : name) + " = " + (value ? Rendered(*value) : "?"));
            }
            for (const std::string& subkey : registry.Subkeys(root, path).value_or(std::vector<std::string>{}))
                pending.push_back(path.empty() ? subkey : path + "\\" + subkey);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace tessel::test
