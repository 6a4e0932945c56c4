// Our OLE container's refusals: without OLE (natively) nothing can be
// activated, and on Windows a ProgID nobody registered names no class.
#include <gtest/gtest.h>

#include <memory>

#include "com/ole/ole_container.h"

namespace tessel {
namespace {

#ifdef _WIN32
constexpr bool kHasOle = true;
const HRESULT kRefused = CO_E_CLASSSTRING;
#else
constexpr bool kHasOle = false;
const HRESULT kRefused = E_NOTIMPL;
#endif

TEST(OleContainerTest, AnUnregisteredProgIdGivesNoContainer) {
    std::unique_ptr<OleContainer> container;
    const HRESULT hr = OleContainer::Create("Calvara.Tessel.NoSuchClass", 100, 100, container);
    EXPECT_EQ(OleContainer::Available(), kHasOle);
    EXPECT_EQ(hr, kRefused);
    EXPECT_FALSE(container);
}

}  // namespace
}  // namespace tessel
