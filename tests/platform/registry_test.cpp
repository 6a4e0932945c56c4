// The registry seam, in memory natively and the real registry under Wine,
// always through a view of the test's own.
#include "platform/system/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/private_registry.h"

#ifndef _WIN32
#include "platform/system/native/memory_registry.h"
#endif

namespace tessel {
namespace {

using Lines = std::vector<std::string>;
using RegistryTest = test::PrivateRegistryTest;
// Exercises key and value handling through TestRegistry(), a view whose roots lie under a base key
// belonging to the test. Most tests write through that view and read back through it or through a
// full listing. The base-key test also looks through Registry::System() to see where the data
// really lands. Reads answer nullopt for what is missing, while deletions answer S_FALSE.
constexpr RegistryRoot kHkcr = RegistryRoot::ClassesRoot;

TEST_F(RegistryTest, KeyAndValueNamesMatchWhateverTheirCase) {
    const Registry& registry = TestRegistry();
    ASSERT_EQ(registry.CreateKey(kHkcr, "Alpha\\Beta"), S_OK);
    EXPECT_TRUE(registry.KeyExists(kHkcr, "ALPHA\\beta"));
    // Reuses the two existing keys despite the different case and adds only Gamma below them.
    ASSERT_EQ(registry.CreateKey(kHkcr, "alpha\\BETA\\Gamma"), S_OK);
    ASSERT_EQ(registry.SetValue(kHkcr, "Alpha", "Name", std::string("first")), S_OK);
    ASSERT_EQ(registry.SetValue(kHkcr, "ALPHA", "NAME", std::string("second")), S_OK);

    EXPECT_EQ(registry.QueryValue(kHkcr, "alpha", "name"), RegistryValue(std::string("second")));
    // The names stay as they were first written.
    EXPECT_EQ(test::RegistryListing(registry), (Lines{"HKCR\\Alpha", "HKCR\\Alpha : Name = \"second\"",
                                                      "HKCR\\Alpha\\Beta", "HKCR\\Alpha\\Beta\\Gamma"}));
}

TEST_F(RegistryTest, ValuesReadBackAsWritten) {
    const Registry& registry = TestRegistry();
    // The empty name addresses the key's default value. An empty string must read back as a value
    // and not as a missing one.
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        {"", std::string("default text")},
        {"Empty", std::string()},
        {"Path", std::string("C:\\Program Files\\Calvara's Tools\\CATessel.dll, 103")},
        {"Umlauts", std::string("Gr\xC3\xBC\xC3\x9F"
                                "e \xE2\x82\xAC")},
        {"Zero", DWORD{0}},
        {"Largest", DWORD{0xFFFFFFFFu}},
    };
    for (const auto& c : cases) ASSERT_EQ(registry.SetValue(kHkcr, "Values", c.name, c.value), S_OK) << c.name;
    for (const auto& c : cases) EXPECT_EQ(registry.QueryValue(kHkcr, "Values", c.name), c.value) << c.name;
    EXPECT_EQ(registry.QueryValue(kHkcr, "Values", "Missing"), std::nullopt);
    EXPECT_EQ(registry.QueryValue(kHkcr, "No Such Key", ""), std::nullopt);
    // The default value is counted along with the named ones, so all six cases are listed.
    ASSERT_EQ(registry.ValueNames(kHkcr, "Values").value().size(), std::size(cases));

    // A value may change its type.
    ASSERT_EQ(registry.SetValue(kHkcr, "Values", "Zero", std::string("0")), S_OK);
    EXPECT_EQ(registry.QueryValue(kHkcr, "Values", "zero"), RegistryValue(std::string("0")));
}

TEST_F(RegistryTest, DeletingATreeTakesTheKeyWithEverythingBelowAndNothingBeside) {
    const Registry& registry = TestRegistry();
    // The neighbours start with "Doc" or are a prefix of it, so a deletion that matched by leading
    // characters instead of whole path parts would take some of them too.
    for (const char* path : {"Doc\\A\\B", "Doc Two", "Doc2", "Docs\\X", "Do"})
        ASSERT_EQ(registry.CreateKey(kHkcr, path), S_OK);
    ASSERT_EQ(registry.SetValue(kHkcr, "Doc\\A", "V", std::string("x")), S_OK);

    EXPECT_EQ(registry.DeleteTree(kHkcr, "DOC"), S_OK);
    EXPECT_EQ(test::RegistryListing(registry),
              (Lines{"HKCR\\Do", "HKCR\\Doc Two", "HKCR\\Doc2", "HKCR\\Docs", "HKCR\\Docs\\X"}));
    EXPECT_EQ(registry.DeleteTree(kHkcr, "Doc"), S_FALSE);
}

TEST_F(RegistryTest, RemovingWhatIsNotThereAnswersSFalse) {
    const Registry& registry = TestRegistry();
    ASSERT_EQ(registry.SetValue(kHkcr, "Key", "Kept", std::string("x")), S_OK);
    EXPECT_EQ(registry.DeleteValue(kHkcr, "Key", "Missing"), S_FALSE);
    EXPECT_EQ(registry.DeleteValue(kHkcr, "No Such Key", "Kept"), S_FALSE);
    EXPECT_EQ(registry.DeleteTree(kHkcr, "Key\\Missing"), S_FALSE);
    // A missing key gives nullopt, whereas a key that exists without values gives an empty list,
    // as the last check here shows.
    EXPECT_EQ(registry.Subkeys(kHkcr, "No Such Key"), std::nullopt);
    EXPECT_EQ(registry.ValueNames(kHkcr, "No Such Key"), std::nullopt);
    EXPECT_EQ(registry.DeleteValue(kHkcr, "key", "KEPT"), S_OK);
    EXPECT_EQ(registry.ValueNames(kHkcr, "Key"), Lines{});
}

TEST_F(RegistryTest, ARootItselfIsNeverDeleted) {
    const Registry& registry = TestRegistry();
    ASSERT_EQ(registry.CreateKey(kHkcr, "Key"), S_OK);
    // An empty path names the root itself. It is refused both through the test's view, where the
    // root is an ordinary key under the base, and through the system view.
    EXPECT_EQ(registry.DeleteTree(kHkcr, ""), E_INVALIDARG);
    EXPECT_EQ(Registry::System().DeleteTree(kHkcr, ""), E_INVALIDARG);
    EXPECT_TRUE(registry.KeyExists(kHkcr, "Key"));
}

TEST_F(RegistryTest, AViewUnderABaseKeyMapsEachRootBelowIt) {
    const Registry& registry = TestRegistry();
    ASSERT_EQ(registry.SetValue(RegistryRoot::LocalMachine, "Software\\Probe", "Where", std::string("below")), S_OK);
    ASSERT_EQ(registry.CreateKey(kHkcr, "Probe"), S_OK);

    const Registry system = Registry::System();
    // What the view calls LocalMachine is a key named HKEY_LOCAL_MACHINE below the base path,
    // which itself lies under the real CurrentUser.
    EXPECT_EQ(
        system.QueryValue(RegistryRoot::CurrentUser, BasePath() + "\\HKEY_LOCAL_MACHINE\\Software\\Probe", "Where"),
        RegistryValue(std::string("below")));
    // Only the two roots written to above have a key; CurrentUser was not used and so does not
    // appear.
    EXPECT_EQ(system.Subkeys(RegistryRoot::CurrentUser, BasePath()),
              (Lines{"HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE"}));
    // The real LocalMachine root must not have received the key.
    EXPECT_FALSE(system.KeyExists(RegistryRoot::LocalMachine, "Software\\Probe"));
}

#ifndef _WIN32
// Works on the system registry itself and not on a private view, which is possible only where that
// registry is held in memory.
TEST(MemoryRegistryTest, ResetEmptiesEveryRoot) {
    const Registry system = Registry::System();
    for (RegistryRoot root : {RegistryRoot::ClassesRoot, RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
        ASSERT_EQ(system.SetValue(root, "Reset\\Me", "", std::string("x")), S_OK);
    ResetMemoryRegistry();
    EXPECT_EQ(test::RegistryListing(system), Lines{});
}
#endif

}  // namespace
}  // namespace tessel
