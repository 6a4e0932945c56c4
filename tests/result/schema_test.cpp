// Which documents the embedded result schema accepts.
#include <gtest/gtest.h>

#include "result/diff_result_loader.h"
#include "support/error_info.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

// The name serves three times: in the test's name, in failure output and in the scratch file's
// name. It must therefore be unique and hold only letters, digits and underscores.
struct SchemaCase {
    const char* name;
    std::string document;
    bool valid;
};

// The flags add or leave out whole elements, while the order stays fixed: USE-UUID,
// ELEMENT-FILTER, FILTER-EQUAL-ELEMENTS. Config("0", false) gives a configuration with USE-UUID
// alone, which the schema refuses. The value is inserted without escaping, so it must not contain
// markup characters.
std::string Config(std::string_view useUuid, bool withFilter = true, bool withEqualFilter = false) {
    std::string text = "<CONFIGURATION><USE-UUID>" + std::string(useUuid) + "</USE-UUID>";
    if (withFilter) text += "<ELEMENT-FILTER>f</ELEMENT-FILTER>";
    if (withEqualFilter) text += "<FILTER-EQUAL-ELEMENTS>1</FILTER-EQUAL-ELEMENTS>";
    return text + "</CONFIGURATION>";
}

std::vector<SchemaCase> Cases() {
    using test::ResultDocument;
    // This body is valid by itself, so in the cases that vary the configuration the verdict
    // depends on the configuration alone.
    const std::string changed = "<CHANGED type=\"AUTOSAR\"/>";
    // Most refused documents sit beside an accepted one that differs in a single point, which
    // shows the rule at work. USE-UUID takes "0", "1" or "|" but not "01", so two allowed
    // characters in a row are still refused. An EQUAL directly inside CHANGED needs a type, while
    // one inside another EQUAL does not and may carry unknown attributes and children. There the
    // order counts: a VALUE ahead of the nested EQUAL is refused. When a rule of the schema
    // changes, change both sides of its pair.
    return {
        {"UseUuidZero", ResultDocument(changed, Config("0")), true},
        {"UseUuidOne", ResultDocument(changed, Config("1")), true},
        {"UseUuidBar", ResultDocument(changed, Config("|")), true},
        {"UseUuidEmpty", ResultDocument(changed, Config("")), false},
        {"UseUuidTwo", ResultDocument(changed, Config("2")), false},
        {"UseUuidTwoChars", ResultDocument(changed, Config("01")), false},
        {"UseUuidWord", ResultDocument(changed, Config("true")), false},
        {"NoConfiguration", ResultDocument(changed, ""), true},
        {"ConfigurationWithoutElementFilter", ResultDocument(changed, Config("0", false)), false},
        {"ConfigurationWithEqualFilter", ResultDocument(changed, Config("0", true, true)), true},
        {"NoChangesAlone", ResultDocument("<NO_CHANGES/>"), true},
        {"NoChangesThenEqual", ResultDocument("<NO_CHANGES/><EQUAL type=\"AUTOSAR\"/>"), true},
        {"EqualWithoutNoChanges", ResultDocument("<EQUAL type=\"AUTOSAR\"/>"), false},
        {"TwoChanged", ResultDocument(changed + changed), false},
        {"NoAutosar", ResultDocument("<NO_AUTOSAR/>"), true},
        {"NoPositionFour", ResultDocument(""), false},
        {"WithoutModifiedFile",
         "<RESULT><MASTER-FILE file=\"a\"/><CHANGED type=\"AUTOSAR\"/></RESULT>", false},
        {"MasterFileWithoutFile",
         "<RESULT><MASTER-FILE/><MODIFIED-FILE file=\"b\"/><CHANGED type=\"AUTOSAR\"/></RESULT>", false},
        {"AddedWithoutType", ResultDocument("<CHANGED type=\"A\"><ADDED/></CHANGED>"), false},
        {"ChangedWithoutType", ResultDocument("<CHANGED/>"), false},
        {"RemovedWithoutType", ResultDocument("<CHANGED type=\"A\"><REMOVED/></CHANGED>"), false},
        {"EqualInChangedWithoutType", ResultDocument("<CHANGED type=\"A\"><EQUAL/></CHANGED>"), false},
        {"EqualInEqualNeedsNoType",
         ResultDocument("<CHANGED type=\"A\"><EQUAL type=\"B\"><EQUAL anything=\"x\"><Q/></EQUAL>"
                        "<VALUE>v</VALUE></EQUAL></CHANGED>"),
         true},
        {"ValueBeforeNestedEqual",
         ResultDocument("<CHANGED type=\"A\"><EQUAL type=\"B\"><VALUE>v</VALUE><EQUAL/></EQUAL></CHANGED>"), false},
        {"EqualWithMixedText", ResultDocument("<CHANGED type=\"A\"><EQUAL type=\"B\">text<VALUE>v</VALUE></EQUAL></CHANGED>"), true},
        {"NodeTypeLowerCase", ResultDocument("<CHANGED type=\"A\" node-type=\"element\"/>"), false},
        {"NodeTypeAttribute", ResultDocument("<CHANGED type=\"A\" node-type=\"ATTRIBUTE\"/>"), true},
        {"AddedContainingOld", ResultDocument("<ADDED type=\"A\"><OLD>x</OLD></ADDED>"), false},
        {"RemovedContainingNew", ResultDocument("<REMOVED type=\"A\"><NEW>x</NEW></REMOVED>"), false},
        {"ChangedWithAnyChildren",
         ResultDocument("<CHANGED type=\"A\"><ADDED type=\"B\"><NEW>n</NEW></ADDED><OLD>o</OLD><NEW>n</NEW>"
                        "<REMOVED type=\"C\"/><EQUAL type=\"D\"/><CHANGED type=\"E\"/></CHANGED>"),
         true},
        {"TextInsideChanged", ResultDocument("<CHANGED type=\"A\">text</CHANGED>"), false},
        {"UnknownAttribute", ResultDocument("<CHANGED type=\"A\" colour=\"red\"/>"), false},
        {"BareChangedRoot", "<CHANGED type=\"AUTOSAR\"><ADDED type=\"X\"/></CHANGED>", true},
        {"UnknownRoot", "<OTHER-ROOT/>", false},
    };
}

// Only the name is printed, which keeps the whole XML text out of the failure output. The document
// can be read in the scratch file that the test writes.
void PrintTo(const SchemaCase& c, std::ostream* os) { *os << c.name; }

class SchemaTest : public testing::TestWithParam<SchemaCase> {};

TEST_P(SchemaTest, AcceptsExactlyTheValidDocuments) {
    const SchemaCase& c = GetParam();
    // The document goes through a real file because the loader takes a path. With the case's name
    // in the file name, the cases of one process do not overwrite each other's documents.
    const std::string path = test::WriteScratchFile(std::string("schema-") + c.name + ".xml", c.document);
    DiffResultItemList items;
    DiffResultLoader loader{test::TestErrorSource()};
    const HRESULT result = loader.Load(path, &items);
    // A valid document has to give exactly S_OK; another success code such as S_FALSE would fail
    // here. For a refused one any failure code will do, since the table does not say which one to
    // expect.
    if (c.valid) {
        EXPECT_EQ(result, S_OK);
    } else {
        EXPECT_TRUE(FAILED(result)) << std::hex << result;
        // A refused document must leave nothing in the list, so that a caller never shows part of
        // a result. The list starts empty here, so this does not tell whether older items would be
        // cleared.
        EXPECT_TRUE(items.empty());
    }
}

// ValuesIn copies the cases, so the temporary vector that Cases returns may go away afterwards. A
// row added to that table becomes a test without further changes here.
INSTANTIATE_TEST_SUITE_P(Documents, SchemaTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SchemaCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessel
