#include <gtest/gtest.h>

#include <memory>

#include "com/module_count.h"
#include "platform/automation/com.h"

namespace {

// A test that ends with more of our objects alive than it began with leaked
// them: a control, a merge result, an enumerator or a sink it did not
// release, or one a test keeps for the tests after it.
class ObjectCountCheck : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { objectsAtStart_ = tessel::ModuleObjectCount(); }
    void OnTestEnd(const testing::TestInfo&) override {
        EXPECT_EQ(tessel::ModuleObjectCount(), objectsAtStart_) << "objects of ours left alive by the test";
    }

private:
    LONG objectsAtStart_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    testing::InitGoogleTest(&argc, argv);
    // The listeners own what they are given.
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<ObjectCountCheck>().release());
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    CoUninitialize();
#endif
    return result;
}
