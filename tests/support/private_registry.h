// A registry of the test's own: each root mapped below a key named after the
// running test, so that tests running side by side under Wine never meet
// each other or the module's real registration. It starts and ends empty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/registry.h"

namespace tessel::test {

class PrivateRegistryTest : public testing::Test {
protected:
    PrivateRegistryTest();
    void SetUp() override;
    void TearDown() override;

    // The system path of the base key, below HKEY_CURRENT_USER.
    const std::string& BasePath() const { return basePath_; }
    const Registry& TestRegistry() const { return registry_; }

private:
    std::string basePath_;
    Registry registry_;
};

// Every key and value of the three roots of the view, one a line and
// sorted: "HKCR\A\B" for a key, "HKCR\A\B : Name = "text"" for a value
// ("@" naming the default value, "dword:N" a number).
std::vector<std::string> RegistryListing(const Registry& registry);

}  // namespace tessel::test
