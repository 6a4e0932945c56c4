// The dangling references of a merged file, read from its text alone: which
// references count, which targets it has, and the lines told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/reference_check.h"
#include "result/diff_result_item.h"

namespace tessel::merge {
namespace {

struct ReferenceCase {
    const char* name;
    const char* document;
    // "line target" of each dangling reference, in order.
    std::vector<std::string> dangling;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class ReferenceCheckTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceCheckTest, TellsTheReferencesToWhatTheFileDoesNotHave) {
    DiffResultItem top;
    top.SetKind(CHANGED);
    top.SetTag("AUTOSAR");
    std::vector<std::string> told;
    for (const DanglingReference& reference : DanglingReferences(GetParam().document, top)) {
        told.push_back(std::to_string(reference.line) + " " + reference.target);
        EXPECT_EQ(reference.cause, "no decision: neither file has it");
    }
    EXPECT_EQ(told, GetParam().dangling);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceCheckTest,
    testing::Values(
        ReferenceCase{"TargetPresent",
                      "<AUTOSAR><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>If</SHORT-NAME><ELEMENTS>\n"
                      "<X><SHORT-NAME>A</SHORT-NAME></X><R DEST=\"X\">/If/A</R></ELEMENTS></AR-PACKAGE>"
                      "</AR-PACKAGES></AUTOSAR>",
                      {}},
        ReferenceCase{"TargetMissingAtItsLine",
                      "<AUTOSAR>\n<P><SHORT-NAME>If</SHORT-NAME>\n<X><SHORT-NAME>A</SHORT-NAME></X>\n"
                      "<A-REF DEST=\"X\">/If/B</A-REF>\n<B-TREF DEST=\"X\"> /If/A </B-TREF>\n"
                      "<C-TREF DEST=\"X\">/If</C-TREF>\n<D-REF DEST=\"X\">/If/A/Deeper</D-REF></P></AUTOSAR>",
                      {"4 /If/B", "7 /If/A/Deeper"}},
        // A name is a path only below the element it names.
        ReferenceCase{"SiblingNamesAreNoPath",
                      "<AUTOSAR><P><SHORT-NAME>If</SHORT-NAME></P><Q><SHORT-NAME>A</SHORT-NAME></Q>"
                      "<R-REF DEST=\"X\">/If/A</R-REF></AUTOSAR>",
                      {"1 /If/A"}},
        // Only a REF with a DEST naming an absolute path counts.
        ReferenceCase{"NotReferences",
                      "<AUTOSAR><A-REF>/No/Dest</A-REF><B-REF DEST=\"X\">Relative/Path</B-REF>"
                      "<REFERENCE DEST=\"X\">/Not/A/Ref</REFERENCE><C-REF DEST=\"X\"></C-REF></AUTOSAR>",
                      {}}));

}  // namespace
}  // namespace tessel::merge
