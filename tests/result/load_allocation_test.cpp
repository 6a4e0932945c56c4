// Running out of memory anywhere in our code of a load (operator new): every
// load ends with the whole result or with E_OUTOFMEMORY and message 107,
// never with a part of the result, a file taken as valid unchecked, or a
// crash.
#include <gtest/gtest.h>

#include <string>

#include "cli/output/check_format.h"
#include "control/failing_allocation.h"
#include "result/diff_result_loader.h"
#include "support/error_info.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

// What one load gave: its result, its printed items or its message.
struct LoadResult {
    HRESULT result = E_FAIL;
    std::string text;
    // Message 107 with the result as its code, or no message at all: the
    // report itself may be what ran out of memory.
    bool messageIs107OrNone = false;
};

template <typename Failing>
LoadResult LoadOnce(const std::string& path, Failing failing) {
    DiffResultItemList items;
    DiffResultLoader loader{test::TestErrorSource()};
    LoadResult loaded;
    SetErrorInfo(0, nullptr);
    failing(true);
    loaded.result = loader.Load(path, &items);
    failing(false);
    if (SUCCEEDED(loaded.result)) {
        loaded.text = cli::FormatLoadedResult(loader, items);
        std::string content;
        loader.GetContent(content);
        loaded.text += content;
    } else {
        EXPECT_TRUE(items.empty());
        const test::ThreadError error = test::TakeThreadError();
        const test::ParserMessage message = test::ParseParserMessage(error.description);
        loaded.messageIs107OrNone =
            !error.present || (message.matched && message.code == static_cast<ULONG>(loaded.result));
        loaded.text = error.description;
    }
    return loaded;
}

// Makes the n-th allocation fail for every n until a load sees none fail;
// failed(n) tells whether the chosen one came.
template <typename Arm, typename Failed>
void EveryAllocationMayFail(const std::string& path, Arm arm, Failed failed) {
    const LoadResult reference = LoadOnce(path, [](bool) {});
    for (std::size_t n = 1;; ++n) {
        const LoadResult loaded = LoadOnce(path, [&](bool on) { arm(on ? n : 0); });
        if (!failed()) {
            EXPECT_EQ(loaded.text, reference.text);
            break;
        }
        if (loaded.result == E_OUTOFMEMORY) {
            EXPECT_TRUE(loaded.messageIs107OrNone) << path << ", allocation " << n << ": " << loaded.text;
            continue;
        }
        // A failure that the load could do without: the same answer as without it.
        EXPECT_EQ(loaded.result, reference.result) << path << ", allocation " << n << ": " << loaded.text;
        EXPECT_EQ(loaded.text, reference.text) << path << ", allocation " << n;
    }
}

struct Documents {
    std::string valid = test::WriteScratchFile("oom-valid.xml", test::ResultDocument(test::kOnePortComponent));
    // Fails the schema: a load that skipped the schema would pass it.
    std::string invalid = test::WriteScratchFile(
        "oom-invalid.xml", test::ResultDocument("<CHANGED type=\"A\"><ADDED short-name=\"x\"/></CHANGED>"));
};

TEST(LoadAllocationFailureTest, EveryAllocationOfOurCodeMayFail) {
    const Documents documents;
    for (const std::string& path : {documents.valid, documents.invalid}) {
        EveryAllocationMayFail(
            path,
            [](std::size_t n) {
                if (n == 0)
                    test::StopFailingAllocations();
                else
                    test::FailAllocation(n);
            },
            [] { return test::AllocationFailed(); });
    }
}

}  // namespace
}  // namespace tessel
