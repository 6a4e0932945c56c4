// Locators kept step by step and shared by the objects below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/shared_path.h"

namespace tessel {
namespace {

TEST(SharedPathTest, ReadsItsStepsFromTheFirst) {
    const SharedPath top("/AUTOSAR");
    const SharedPath package(top, "/AR-PACKAGES");
    const SharedPath left(package, "/A");
    const SharedPath right(package, "/B");
    EXPECT_EQ(SharedPath().Text(), "");
    EXPECT_EQ(top.Text(), "/AUTOSAR");
    EXPECT_EQ(left.Text(), "/AUTOSAR/AR-PACKAGES/A");
    EXPECT_EQ(right.Text(), "/AUTOSAR/AR-PACKAGES/B");
}

// The last holder of a chain far deeper than the call stack lets it go
// without a destructor for each step on the stack; a step that another
// path still holds stays.
TEST(SharedPathTest, ADeepChainGoesWithoutRecursion) {
    constexpr int kDepth = 1000000;
    SharedPath tip("/r");
    SharedPath middle;
    for (int i = 0; i < kDepth; ++i) {
        tip = SharedPath(tip, "/s");
        if (i == 2) middle = tip;
    }
    EXPECT_EQ(tip.Text().size(), 2u + 2u * kDepth);
    tip = SharedPath();
    EXPECT_EQ(middle.Text(), "/r/s/s/s");
}

}  // namespace
}  // namespace tessel
