// The dangling references of a merged file, read from its text alone: which
// references count, which targets it has, and the lines told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "merge/reference_check.h"
#include "result/diff_result_item.h"
#include "tree/node_merge_result.h"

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

std::unique_ptr<DiffResultItem> Item(DiffResultKind kind, const char* tag, const char* name, const char* path,
                                     MergeObjectState state = MergeWorkspaceObjectImport) {
    auto item = std::make_unique<DiffResultItem>();
    item->SetKind(kind);
    item->SetTag(tag);
    if (*name != 0) item->SetShortName(name);
    item->SetXPath(path);
    ComPtr<ZNodeMergeResult> object = ZNodeMergeResult::Create();
    object->SetState(state);
    item->SetMergeResult(object.Get());
    return item;
}

TEST_P(ReferenceCheckTest, TellsTheReferencesToElementsOfOneFileThatTheMergeLeftOut) {
    auto top = Item(CHANGED, "AUTOSAR", "", "/AUTOSAR");
    auto package = Item(CHANGED, "P", "If", "/AUTOSAR/P");
    // The comparison's result: /If/B removed and overwritten, /If/A/Deeper
    // added and kept, /If/C added and overwritten.
    package->AddChild(Item(REMOVED, "X", "B", "/AUTOSAR/P/X-B", OverwriteWorkspaceObject));
    package->AddChild(Item(ADDED, "X", "C", "/AUTOSAR/P/X-C", OverwriteWorkspaceObject));
    auto a = Item(CHANGED, "X", "A", "/AUTOSAR/P/X-A");
    a->AddChild(Item(ADDED, "Y", "Deeper", "/AUTOSAR/P/X-A/Y", KeepWorkspaceObject));
    package->AddChild(std::move(a));
    top->AddChild(std::move(package));
    std::vector<std::string> told;
    const LeftOutElements leftOut(*top);
    for (const DanglingReference& reference : DanglingReferences(GetParam().document, leftOut))
        told.push_back(std::to_string(reference.line) + " " + reference.target + ": " + reference.cause);
    EXPECT_EQ(told, GetParam().dangling);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceCheckTest,
    testing::Values(
        ReferenceCase{"TargetPresent",
                      "<AUTOSAR><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>If</SHORT-NAME><ELEMENTS>\n"
                      "<X><SHORT-NAME>B</SHORT-NAME></X><R DEST=\"X\">/If/B</R></ELEMENTS></AR-PACKAGE>"
                      "</AR-PACKAGES></AUTOSAR>",
                      {}},
        // A reference to what neither file has is another file's, and one
        // to an element the decisions take in is none of the check's.
        ReferenceCase{"TargetMissingAtItsLine",
                      "<AUTOSAR>\n<P><SHORT-NAME>If</SHORT-NAME>\n<X><SHORT-NAME>A</SHORT-NAME></X>\n"
                      "<A-REF DEST=\"X\">/If/B</A-REF>\n<B-TREF DEST=\"X\"> /If/A </B-TREF>\n"
                      "<C-TREF DEST=\"X\">/If/C</C-TREF>\n<D-REF DEST=\"X\">/If/A/Deeper</D-REF><E-REF DEST=\"X\">/If/E</E-REF>"
                      "</P></AUTOSAR>",
                      {"4 /If/B: the overwrite of the removed X /AUTOSAR/P/X-B",
                       "7 /If/A/Deeper: the keep of the added Y /AUTOSAR/P/X-A/Y"}},
        // A name is a path only below the element it names.
        ReferenceCase{"SiblingNamesAreNoPath",
                      "<AUTOSAR><P><SHORT-NAME>If</SHORT-NAME></P><Q><SHORT-NAME>B</SHORT-NAME></Q>"
                      "<R-REF DEST=\"X\">/If/B</R-REF></AUTOSAR>",
                      {"1 /If/B: the overwrite of the removed X /AUTOSAR/P/X-B"}},
        // Only a REF with a DEST naming an absolute path counts.
        ReferenceCase{"NotReferences",
                      "<AUTOSAR><A-REF>/If/B</A-REF><B-REF DEST=\"X\">If/B</B-REF>"
                      "<REFERENCE DEST=\"X\">/If/B</REFERENCE><C-REF DEST=\"X\"></C-REF></AUTOSAR>",
                      {}}));

}  // namespace
}  // namespace tessel::merge
