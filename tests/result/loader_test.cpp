// The loader: the item trees it builds, the header texts and its failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/output/check_format.h"
#include "com/guids.h"
#include "platform/xml/xml.h"
#include "result/diff_result_loader.h"
#include "support/error_info.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

// Exercises DiffResultLoader from end to end: XML text is written to a scratch file, loaded into a
// DiffResultItemList, and the outcome compared as printed item lines, as single accessors or as
// the error left on the thread. This struct carries one such load, and LoadText fills it. Two
// tables, TreeCases and FailureCases, drive the parameterised tests; the single tests cover header
// texts, item ownership, encodings, refusals before parsing, memory and depth. The error lives
// outside the loader, in per-thread state, so tests that prove its presence or absence clear it
// before loading and take it directly afterwards.
struct Loaded {
    // Starts as a failure, so a test that forgets to store the result of its load cannot pass for
    // a successful one.
    HRESULT result = E_FAIL;
    DiffResultItemList items;
    DiffResultLoader loader{test::TestErrorSource()};
    // The item lines of tessel check, without the four header lines.
    std::string ItemLines() const {
        // Formatting needs the loader beside the items, because the header lines come from the
        // loader and the rest from the items. The result is meaningful after a successful load,
        // hence the ASSERT on S_OK before the calls.
        std::string text = cli::FormatLoadedResult(loader, items);
        // Cuts through one line break per round. With no line break left, find gives npos, npos +
        // 1 wraps to 0 and erase removes nothing, so a text that is too short stays instead of
        // throwing.
        for (int i = 0; i < 4; ++i) text.erase(0, text.find('\n') + 1);
        return text;
    }
};

// Goes through a real file because Load takes a path. The list is not cleared first, which
// AppendsBehindItemsAlreadyInTheList depends on: whatever the caller put there is still there when
// Load runs.
void LoadText(Loaded& loaded, const std::string& name, const std::string& document) {
    loaded.result = loaded.loader.Load(test::WriteScratchFile(name, document), &loaded.items);
}

// The name serves twice, as the test's name and as part of the scratch file's name, so it must be
// unique and made of letters and digits. The body is what stands inside the result document, not a
// whole document.
struct TreeCase {
    const char* name;
    std::string body;
    std::string expected;
};

// The expected texts are escaped twice. A locator /A[./SHORT-NAME="S"] is printed with a backslash
// before each quote, and the C++ literal escapes both again, giving three backslashes and a quote.
// Tests that call xpath() directly see the plain quotes.
std::vector<TreeCase> TreeCases() {
    // A locator is the parent's locator, a slash, the tag and, if there is a short name, a
    // predicate: A over B gives /A/B. An EQUAL without a type adds no step and repeats its
    // parent's /A/B. Of repeated OLD or VALUE elements the first counts. The final e of the
    // non-ASCII name is written \x65 because a hex escape takes in every hex digit that follows,
    // so \x9F directly before an e would be read as one longer number.
    return {
        {"NoChangesAlone", "<NO_CHANGES/>", "OTHER xpath=\"\"\n"},
        {"NoChangesThenEqual", "<NO_CHANGES/><EQUAL type=\"AUTOSAR\"><EQUAL type=\"AR-PACKAGES\"/></EQUAL>",
         "EQUAL tag=\"AUTOSAR\" xpath=\"/AUTOSAR\"\n"
         "  EQUAL tag=\"AR-PACKAGES\" xpath=\"/AUTOSAR/AR-PACKAGES\"\n"},
        {"NoAutosar", "<NO_AUTOSAR/>", "NO_AUTOSAR\n"},
        {"FirstOldOnly", "<CHANGED type=\"A\"><OLD>first</OLD><NEW>n</NEW><OLD>second</OLD></CHANGED>",
         "CHANGED tag=\"A\" xpath=\"/A\" old=\"first\" new=\"n\"\n"},
        {"EqualOwnTextIgnored",
         "<CHANGED type=\"A\"><EQUAL type=\"B\">own text<VALUE>v1</VALUE><VALUE>v2</VALUE></EQUAL></CHANGED>",
         "CHANGED tag=\"A\" xpath=\"/A\"\n"
         "  EQUAL tag=\"B\" xpath=\"/A/B\" value=\"v1\"\n"},
        {"EmptyShortName", "<CHANGED type=\"A\" short-name=\"\"/>",
         "CHANGED tag=\"A\" short-name=\"\" xpath=\"/A[./SHORT-NAME=\\\"\\\"]\"\n"},
        {"ValueChildrenSkipped",
         "<CHANGED type=\"A\"><ADDED type=\"B\"/><OLD><X>o</X></OLD><EQUAL type=\"C\"/><NEW>n</NEW>"
         "<REMOVED type=\"D\"/></CHANGED>",
         "CHANGED tag=\"A\" xpath=\"/A\" old=\"o\" new=\"n\"\n"
         "  ADDED tag=\"B\" xpath=\"/A/B\"\n"
         "  EQUAL tag=\"C\" xpath=\"/A/C\"\n"
         "  REMOVED tag=\"D\" xpath=\"/A/D\"\n"},
        {"Locators",
         "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
         "<ADDED type=\"ELEMENTS\"><ADDED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\"/></ADDED>"
         "</CHANGED></CHANGED></CHANGED>",
         "CHANGED tag=\"AUTOSAR\" xpath=\"/AUTOSAR\"\n"
         "  CHANGED tag=\"AR-PACKAGES\" xpath=\"/AUTOSAR/AR-PACKAGES\"\n"
         "    CHANGED tag=\"AR-PACKAGE\" short-name=\"Pkg\" "
         "xpath=\"/AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME=\\\"Pkg\\\"]\"\n"
         "      ADDED tag=\"ELEMENTS\" xpath=\"/AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME=\\\"Pkg\\\"]/ELEMENTS\"\n"
         "        ADDED tag=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\" "
         "xpath=\"/AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME=\\\"Pkg\\\"]/ELEMENTS/"
         "APPLICATION-SW-COMPONENT-TYPE[./SHORT-NAME=\\\"Swc\\\"]\"\n"},
        {"AllAttributes",
         "<CHANGED type=\"A\" short-name=\"S\" node-type=\"ATTRIBUTE\" type-info=\"ti\" parent-info=\"pi\" "
         "ImportModePreset=\"Keep\" context-info=\"ci\"/>",
         "CHANGED tag=\"A\" short-name=\"S\" xpath=\"/A[./SHORT-NAME=\\\"S\\\"]\" type-info=\"ti\" "
         "parent-info=\"pi\" import-mode-preset=\"Keep\" context-info=\"ci\"\n"},
        {"NestedEqualWithoutType",
         "<CHANGED type=\"A\"><EQUAL type=\"B\"><EQUAL><VALUE>x</VALUE></EQUAL></EQUAL></CHANGED>",
         "CHANGED tag=\"A\" xpath=\"/A\"\n"
         "  EQUAL tag=\"B\" xpath=\"/A/B\"\n"
         "    EQUAL xpath=\"/A/B\" value=\"x\"\n"},
        {"UnicodeAndEscapes",
         "<CHANGED type=\"A\" short-name=\"Gr\xC3\xBC\xC3\x9F\x65\"><OLD>a\"b\\c</OLD><NEW>\xE2\x82\xAC&#9;</NEW></CHANGED>",
         "CHANGED tag=\"A\" short-name=\"Gr\xC3\xBC\xC3\x9F\x65\" xpath=\"/A[./SHORT-NAME=\\\"Gr\xC3\xBC\xC3\x9F\x65\\\"]\" "
         "old=\"a\\\"b\\\\c\" new=\"\xE2\x82\xAC\\t\"\n"},
        {"ChangedFoundBeforeOthers", "<CHANGED type=\"A\"/>", "CHANGED tag=\"A\" xpath=\"/A\"\n"},
        {"EntitiesInAttributes", "<CHANGED type=\"A\" short-name=\"a&amp;b&#38;c&lt;&#x20AC;\"/>",
         "CHANGED tag=\"A\" short-name=\"a&b&c<\xE2\x82\xAC\" xpath=\"/A[./SHORT-NAME=\\\"a&b&c<\xE2\x82\xAC\\\"]\"\n"},
        // Texts that stand in the file as they read are taken from it; the
        // others, as the parser gives them.
        {"QuotesOfBothKinds", "<CHANGED type='A' short-name='say \"hi\"' context-info=\"it's\"><OLD>a>b</OLD><NEW></NEW></CHANGED>",
         "CHANGED tag=\"A\" short-name=\"say \\\"hi\\\"\" xpath=\"/A[./SHORT-NAME=\\\"say \\\"hi\\\"\\\"]\" "
         "old=\"a>b\" new=\"\" context-info=\"it's\"\n"},
        {"WhitespaceInAttributesIsNormalised", "<CHANGED type=\"A\" context-info=\"a&#9;b\tc\nd\"/>",
         "CHANGED tag=\"A\" xpath=\"/A\" context-info=\"a\\tb c d\"\n"},
        {"LineEndsAreNormalised", "<CHANGED type=\"A\"><OLD>a\r\nb</OLD><NEW>c\rd</NEW></CHANGED>",
         "CHANGED tag=\"A\" xpath=\"/A\" old=\"a\\nb\" new=\"c\\nd\"\n"},
        {"TextsAcrossCdataAndComments",
         "<CHANGED type=\"A\"><OLD>a<!-- no -->b<![CDATA[<c>]]></OLD><NEW><X>n<Y>m</Y></X></NEW></CHANGED>",
         "CHANGED tag=\"A\" xpath=\"/A\" old=\"ab<c>\" new=\"nm\"\n"},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails;
// without it the report would show the raw bytes of the struct.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class LoaderTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(LoaderTreeTest, BuildsTheItemTree) {
    const TreeCase& c = GetParam();
    Loaded loaded;
    // The case name in the file name keeps the cases from writing over each other's documents.
    LoadText(loaded, std::string("tree-") + c.name + ".xml", test::ResultDocument(c.body));
    // Fatal on purpose: after a failed load the comparison below would only add a second,
    // misleading message.
    ASSERT_EQ(loaded.result, S_OK);
    EXPECT_EQ(loaded.ItemLines(), c.expected);
}

// The lambda names the tests after their cases, so one can be picked with a filter such as
// Documents/LoaderTreeTest.BuildsTheItemTree/Locators. GoogleTest rejects duplicate names and
// names with spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Documents, LoaderTreeTest, testing::ValuesIn(TreeCases()),
                         [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST(LoaderTest, ReadsTheHeaderTexts) {
    Loaded loaded;
    // The second argument puts a CONFIGURATION block into the document. The file names expected
    // below are not in this text; they come from the document that ResultDocument builds around
    // it.
    LoadText(loaded, "headers.xml",
             test::ResultDocument("<CHANGED type=\"A\"/>",
                                  "<CONFIGURATION><USE-UUID>1</USE-UUID><ELEMENT-FILTER>ECUC</ELEMENT-FILTER>"
                                  "<FILTER-EQUAL-ELEMENTS>0</FILTER-EQUAL-ELEMENTS></CONFIGURATION>"));
    ASSERT_EQ(loaded.result, S_OK);
    std::string text;
    // One string serves all the getters, so the equality checks also show that a getter replaces
    // what the string held: appending would give "master.arxmlmodified.arxml" at the second check.
    loaded.loader.GetMasterFile(text);
    EXPECT_EQ(text, "master.arxml");
    loaded.loader.GetModifiedFile(text);
    EXPECT_EQ(text, "modified.arxml");
    loaded.loader.GetUseUuid(text);
    EXPECT_EQ(text, "1");
    loaded.loader.GetElementFilter(text);
    EXPECT_EQ(text, "ECUC");
    loaded.loader.GetContent(text);
    // A search and not a comparison, because the content is the whole document and not just the
    // configuration.
    EXPECT_NE(text.find("<ELEMENT-FILTER>ECUC</ELEMENT-FILTER>"), std::string::npos);
}

TEST(LoaderTest, NoAutosarItemCarriesNothing) {
    Loaded loaded;
    // The child X is there to be ignored: an item of this kind takes over neither texts nor
    // children from its element.
    LoadText(loaded, "no-autosar.xml", test::ResultDocument("<NO_AUTOSAR><X/></NO_AUTOSAR>"));
    ASSERT_EQ(loaded.result, S_OK);
    ASSERT_EQ(loaded.items.size(), 1u);
    const DiffResultItem& item = *loaded.items[0];
    EXPECT_EQ(item.kind(), NO_AUTOSAR);
    // These are has-checks rather than comparisons with an empty text, since the item model tells
    // an absent text from an empty one; the EmptyShortName case prints short-name="" for the
    // latter.
    EXPECT_FALSE(item.hasTag() || item.hasXPath() || item.hasShortName() || item.hasOldText() ||
                 item.hasNewText() || item.hasValueText() || item.hasTypeInfo() || item.hasParentInfo() ||
                 item.hasImportModePreset() || item.hasContextInfo());
    EXPECT_TRUE(item.children().empty());
}

TEST(LoaderTest, BareDifferenceRootIsSearchedForResultChildren) {
    Loaded loaded;
    // No RESULT element surrounds the difference here. The root then acts as the container: it
    // becomes no item itself, and the locator starts below it, giving /X and not /AUTOSAR/X.
    LoadText(loaded, "bare-root.xml", "<CHANGED type=\"AUTOSAR\"><ADDED type=\"X\"><NEW>n</NEW></ADDED></CHANGED>");
    ASSERT_EQ(loaded.result, S_OK);
    EXPECT_EQ(loaded.ItemLines(), "ADDED tag=\"X\" xpath=\"/X\" new=\"n\"\n");
}

TEST(LoaderTest, TheTopLevelElementIsChosenByNameNotByPlace) {
    Loaded loaded;
    // Three children compete for the one top-level place. CHANGED wins although it stands last,
    // and ADDED A and REMOVED D leave no items behind.
    LoadText(loaded, "bare-root-order.xml",
             "<CHANGED type=\"R\"><ADDED type=\"A\"/><REMOVED type=\"D\"/>"
             "<CHANGED type=\"B\"><ADDED type=\"C\"/></CHANGED></CHANGED>");
    ASSERT_EQ(loaded.result, S_OK);
    EXPECT_EQ(loaded.ItemLines(), "CHANGED tag=\"B\" xpath=\"/B\"\n  ADDED tag=\"C\" xpath=\"/B/C\"\n");
}

// The locator of a loaded item is its own, also below an item added later.
TEST(LoaderTest, LocatorsStayWhenItemsAreAddedAbove) {
    Loaded loaded;
    LoadText(loaded, "locator-groups.xml",
             test::ResultDocument("<CHANGED type=\"A\" short-name=\"a\"><ADDED type=\"B\"/></CHANGED>"));
    ASSERT_EQ(loaded.result, S_OK);
    DiffResultItem& top = *loaded.items[0];
    // DetachChild hands ownership to the caller, so the item lives on in loadedChild until it is
    // moved into the group below.
    DiffResultItemPtr loadedChild = top.DetachChild(*top.children()[0]);
    // AddChild takes ownership and returns a reference to the item in its new place, which lets
    // the group be filled after it has been added.
    DiffResultItem& group = top.AddChild(std::make_unique<DiffResultItem>());
    group.SetTag("GROUP");
    group.SetShortName("G");
    DiffResultItem& child = group.AddChild(std::move(loadedChild));
    // The new parent GROUP does not appear: the locator still has the loaded ancestors' steps,
    // although the item now hangs one level lower.
    EXPECT_EQ(child.xpath(), "/A[./SHORT-NAME=\"a\"]/B");
    // An item made by hand has no locator even with a tag, a short name and a loaded parent; its
    // place in the tree alone does not give it one.
    EXPECT_FALSE(group.hasXPath());
    // An item made on its own below a loaded one goes with the loaded tree.
    DiffResultItem& added = child.AddChild(std::make_unique<DiffResultItem>());
    added.SetTag("C");
    EXPECT_FALSE(added.hasXPath());
    EXPECT_EQ(added.parent(), &child);
}

// A loaded item given texts later keeps those it was loaded with.
TEST(LoaderTest, ALoadedItemTakesNewTextsBesideItsOwn) {
    Loaded loaded;
    LoadText(loaded, "loaded-texts.xml",
             test::ResultDocument("<CHANGED type=\"A\"><ADDED type=\"B\" context-info=\"c\"><NEW>n</NEW></ADDED>"
                                  "</CHANGED>"));
    ASSERT_EQ(loaded.result, S_OK);
    DiffResultItem& child = *loaded.items[0]->children()[0];
    // Both setters act on an item that came from the file. The checks below cover the two changed
    // texts, those that must survive (context-info and the NEW text) and one that was absent and
    // must stay so.
    child.SetShortName("s");
    child.SetTag("B2");
    EXPECT_EQ(child.tag(), "B2");
    EXPECT_EQ(child.shortName(), "s");
    EXPECT_EQ(child.contextInfo(), "c");
    EXPECT_EQ(child.newText(), "n");
    EXPECT_FALSE(child.hasOldText());
    // The locator follows the item's current tag and short name: /A/B has become /A/B2 with the
    // predicate for "s". Moving an item keeps its locator, renaming it does not.
    EXPECT_EQ(child.xpath(), "/A/B2[./SHORT-NAME=\"s\"]");
    // Guards against the change reaching a neighbour: the parent from the same load must still
    // have its own tag.
    EXPECT_EQ(loaded.items[0]->tag(), "A");
}

// The children a load placed together change as those of an item made on
// its own do: in order, each with its parent, an item made on its own among
// them going with the result.
TEST(LoaderTest, ChildrenOfALoadedItemAreDetachedAndAddedInOrder) {
    Loaded loaded;
    LoadText(loaded, "loaded-children.xml",
             test::ResultDocument("<CHANGED type=\"A\"><CHANGED type=\"P\"><ADDED type=\"B\"/><ADDED type=\"C\"/>"
                                  "<ADDED type=\"D\"/></CHANGED></CHANGED>"));
    ASSERT_EQ(loaded.result, S_OK);
    DiffResultItem& parent = *loaded.items[0]->children()[0];
    // Joins the tags in child order, each followed by a space, and checks every parent link on the
    // way, so each call below tests order and links together.
    const auto tags = [&] {
        std::string text;
        for (const DiffResultItemPtr& child : parent.children()) {
            EXPECT_EQ(child->parent(), &parent);
            text.append(child->tag()) += ' ';
        }
        return text;
    };
    // Takes the middle child, C of B C D, so that closing the gap is tested and not just
    // shortening the end of the list.
    DiffResultItemPtr taken = parent.DetachChild(*parent.children()[1]);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(tags(), "B D ");
    auto own = std::make_unique<DiffResultItem>();
    own->SetTag("E");
    parent.AddChild(std::move(own));
    // Additions go to the end and a returning child does not get its old place back: B D, then E,
    // then C.
    parent.AddChild(std::move(taken));
    EXPECT_EQ(tags(), "B D E C ");
    // Back below its first parent, C has the locator it was loaded with.
    EXPECT_EQ(parent.children()[3]->xpath(), "/A/P/C");
}

TEST(LoaderTest, AppendsBehindItemsAlreadyInTheList) {
    Loaded loaded;
    loaded.items.push_back(std::make_unique<DiffResultItem>());
    // The raw pointer is kept to compare identity: the item must be the same object after the
    // load, not an equal one built anew.
    DiffResultItem* existing = loaded.items[0].get();
    LoadText(loaded, "append.xml", test::ResultDocument("<REMOVED type=\"A\"/>"));
    ASSERT_EQ(loaded.result, S_OK);
    ASSERT_EQ(loaded.items.size(), 2u);
    EXPECT_EQ(loaded.items[0].get(), existing);
    EXPECT_EQ(loaded.items[1]->kind(), REMOVED);
    // Sharing a list makes no family: a top-level item has no parent, whatever stands before it.
    EXPECT_EQ(loaded.items[1]->parent(), nullptr);
}

TEST(LoaderTest, WithoutAListAnswersFalseAndDoesNothing) {
    DiffResultLoader loader{test::TestErrorSource()};
    // Clears the thread's error object. One left by an earlier test would otherwise be taken for
    // an error of this load.
    SetErrorInfo(0, nullptr);
    // The file does not exist, yet no failure comes back, so the missing list is noticed before
    // the path is used. S_FALSE counts as a success code, and FAILED would not catch it.
    EXPECT_EQ(loader.Load(test::FixturePath("does-not-exist.xml"), nullptr), S_FALSE);
    EXPECT_FALSE(test::TakeThreadError().present);
}

TEST(LoaderTest, ChildItemsKnowTheirParent) {
    Loaded loaded;
    LoadText(loaded, "parents.xml", test::ResultDocument("<CHANGED type=\"A\"><ADDED type=\"B\"><ADDED type=\"C\"/></ADDED></CHANGED>"));
    ASSERT_EQ(loaded.result, S_OK);
    const DiffResultItem& top = *loaded.items[0];
    const DiffResultItem& b = *top.children()[0];
    // The links are compared by address, two levels deep, so a parent pointing at a copy or at the
    // top item for everything below it would be noticed.
    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(b.parent(), &top);
    EXPECT_EQ(b.children()[0]->parent(), &b);
}

// ---- failures ---------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::string document;  // empty: the file does not exist
    long nativeLine;       // expected line natively, 0 when not checked
};

// A start tag with that many attributes.
std::string ManyAttributes(int count) {
    // ManyAttributes(2) gives <CHANGED type="A" a0="" a1=""/>. The type attribute comes on top of
    // the count, and the numbered names keep the element well-formed, since XML forbids an
    // attribute name twice in one tag.
    std::string tag = "<CHANGED type=\"A\"";
    for (int i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"\"";
    return tag + "/>";
}

// A result document declared in another encoding.
std::string Declared(std::string document, const std::string& encoding) {
    // Changes the declaration and not the bytes; converting them is up to the caller. The document
    // must contain "UTF-8": if it does not, replace gets npos as its position and throws
    // std::out_of_range.
    return document.replace(document.find("UTF-8"), 5, encoding);
}

std::vector<FailureCase> FailureCases() {
    return {
        {"MissingFile", "", 0},
        {"NotWellFormed", "<?xml version=\"1.0\"?>\n<RESULT>\n<MASTER-FILE file=\"a\">\n</RESULT>\n", 4},
        {"DifferenceWithoutType", test::ResultDocument("<CHANGED type=\"A\">\n<ADDED short-name=\"x\"/>\n</CHANGED>"), 7},
        {"Doctype",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE RESULT [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
         "<RESULT><MASTER-FILE file=\"&b;\"/><MODIFIED-FILE file=\"b\"/><NO_CHANGES/></RESULT>\n",
         2},
        {"ExternalDoctype",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE RESULT SYSTEM \"http://127.0.0.1:9/result.dtd\">\n<RESULT/>\n", 2},
        {"Empty", " ", 0},
        {"Truncated", test::ResultDocument("<CHANGED type=\"A\">\n<ADDED type=\"B\"/>").substr(0, 150), 0},
        {"ManyAttributes", test::ResultDocument("\n" + ManyAttributes(40000)), 7},
        // A byte that the declared encoding cannot decode, after the document
        // or inside it, is a fault like any other.
        {"UndecodableAtTheEnd", Declared(test::ResultDocument("<CHANGED type=\"A\"/>"), "ISO-2022-JP") + "\xFF<garbage", 8},
        {"UndecodableInside",
         Declared(test::ResultDocument("<CHANGED type=\"A\">\n<ADDED type=\"\xFF\"/></CHANGED>"), "ISO-2022-JP"), 7},
        {"UnsupportedEncoding", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n+ADw-RESULT/>", 1},
    };
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoaderFailureTest : public testing::TestWithParam<FailureCase> {};

// A failed load must do two things, tested together for each case: leave the caller's list and the
// content as they were, and put a full error on the thread with the loader's own identity in it.
TEST_P(LoaderFailureTest, ReportsParserMessageAndKeepsEverything) {
    const FailureCase& c = GetParam();
    const std::string path = c.document.empty() ? test::FixturePath("no-such-file.xml")
                                                : test::WriteScratchFile(std::string("fail-") + c.name + ".xml", c.document);
    Loaded loaded;
    // With an item already in the list, the size check below tells "left alone" from "emptied" as
    // well as from "added to".
    loaded.items.push_back(std::make_unique<DiffResultItem>());
    // Without this, an error left by an earlier case could satisfy the check that one is present.
    SetErrorInfo(0, nullptr);
    loaded.result = loaded.loader.Load(path, &loaded.items);

    EXPECT_TRUE(FAILED(loaded.result)) << std::hex << loaded.result;
    EXPECT_EQ(loaded.items.size(), 1u);
    std::string content;
    loaded.loader.GetContent(content);
    // The loader must not offer the text of a document it has rejected, even when the file could
    // be read in full.
    EXPECT_TRUE(content.empty());

    const test::ThreadError error = test::TakeThreadError();
    ASSERT_TRUE(error.present);
    // The loader was given this identity when it was constructed, so the error must carry the same
    // interface id and source name.
    EXPECT_TRUE(IsEqualGUID(error.guid, test::TestErrorSource().iid));
    EXPECT_EQ(error.source, test::TestErrorSource().source);
    const test::ParserMessage message = test::ParseParserMessage(error.description);
    ASSERT_TRUE(message.matched) << error.description;
    // The code inside the message must be the one Load returned. The step through ULONG matters
    // where long has 64 bits: a negative HRESULT cast straight to unsigned long would be
    // sign-extended, turning 0x80070002 into 0xFFFFFFFF80070002.
    EXPECT_EQ(message.code, static_cast<unsigned long>(static_cast<ULONG>(loaded.result)));
    if (test::RunningUnderWine()) return;  // Wine's MSXML gives no reason, line or column
    // The scratch file's name contains the case name, so finding that is enough; the directory
    // before it depends on the machine.
    EXPECT_NE(message.file.find(c.document.empty() ? "no-such-file.xml" : c.name), std::string::npos)
        << message.file;
    EXPECT_FALSE(message.reason.empty());
#ifndef _WIN32
    // Checked off Windows only, since the line that a fault is put on depends on the parser.
    if (c.nativeLine != 0) {
        EXPECT_EQ(message.line, c.nativeLine) << error.description;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderFailureTest, testing::ValuesIn(FailureCases()),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The files refused before any parser reads them carry the same message on
// both platforms.
TEST(LoaderTest, FilesRefusedBeforeParsingSayWhyAndWhere) {
    struct Case {
        const char* name;
        std::string document;
        HRESULT code;
        const char* reason;
        long line;
        long column;
    };
    const Case cases[] = {
        {"refused-attributes.xml", test::ResultDocument("\n  " + ManyAttributes(40000)),
         static_cast<HRESULT>(0x8007051C), "An element has more than 100 attributes.", 7, 3},
        {"refused-doctype.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE RESULT><RESULT/>", static_cast<HRESULT>(0xC00CEE4F),
         "DTD is prohibited.", 2, 1},
        {"refused-encoding.xml", "<?xml version=\"1.0\" encoding=\"IBM037\"?><RESULT/>",
         static_cast<HRESULT>(0xC00CEE02), "The encoding \"IBM037\" is not supported.", 1, 1},
    };
    for (const Case& c : cases) {
        Loaded loaded;
        LoadText(loaded, c.name, c.document);
        EXPECT_EQ(loaded.result, c.code) << c.name;
        EXPECT_TRUE(loaded.items.empty()) << c.name;
        const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
        // Ends the whole test and not just this round, because the checks below would read fields
        // of a message that was not parsed.
        ASSERT_TRUE(message.matched) << c.name;
        EXPECT_NE(message.file.find(c.name), std::string::npos) << message.file;
        EXPECT_EQ(message.reason, c.reason) << c.name;
        EXPECT_EQ(message.line, c.line) << c.name;
        EXPECT_EQ(message.column, c.column) << c.name;
    }
}

// A result in UTF-16 loads like one in UTF-8, and its start tags are counted as well.
TEST(LoaderTest, Utf16ResultsLoadAndAreChecked) {
    // Little-endian UTF-16: the mark FF FE, then each character followed by a zero byte. That is
    // right for ASCII text alone, which is what both documents hold. The braces build a string of
    // exactly two characters, so the zero is kept.
    const auto utf16 = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (char c : text) bytes += std::string{c, '\0'};
        return bytes;
    };
    Loaded loaded;
    // The declaration has to be changed along with the bytes, or the document would claim UTF-8
    // while being UTF-16.
    LoadText(loaded, "utf16.xml", utf16(Declared(test::ResultDocument("<CHANGED type=\"A\"/>"), "UTF-16")));
    ASSERT_EQ(loaded.result, S_OK);
    EXPECT_EQ(loaded.ItemLines(), "CHANGED tag=\"A\" xpath=\"/A\"\n");
    Loaded refused;
    // 1001 attributes with the type, well over the limit of 100. The code is the same as for a
    // UTF-8 file, so the count has to work on decoded characters rather than on the raw bytes.
    LoadText(refused, "utf16-attributes.xml", utf16(Declared(test::ResultDocument(ManyAttributes(1000)), "UTF-16")));
    EXPECT_EQ(refused.result, static_cast<HRESULT>(0x8007051C));
}

// A file larger than a load takes (MSXML counts a document's bytes in an int;
// natively memory is the limit) is refused before it is read, naming its
// size, never cut short or left to exhaust memory. The file is sparse: it
// takes no room on the disk.
TEST(LoaderTest, AFileLargerThanALoadTakesIsRefusedNamingItsSize) {
    const std::string path = test::WriteScratchFile("too-large.xml", test::ResultDocument("<CHANGED type=\"A\"/>"));
    // One byte over the limit, the smallest size that must be refused. The limit is widened before
    // the 1 is added, so that one at the top of a narrower type does not wrap.
    const std::uintmax_t size = std::uintmax_t{xml::MaxDocumentSize()} + 1;
    // Growing the file this way fills the new part with zeros that need not be written.
    std::filesystem::resize_file(path, size);
    Loaded loaded;
    loaded.result = loaded.loader.Load(path, &loaded.items);
    // Removed before the checks, so that a file of this nominal size does not stay behind when one
    // of them fails.
    std::filesystem::remove(path);
    EXPECT_EQ(loaded.result, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(loaded.items.empty());
    const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
    EXPECT_NE(message.reason.find("The file is " + std::to_string(size) + " bytes long"), std::string::npos)
        << message.reason;
}

TEST(LoaderTest, LongFileNamesAreCutOnACharacterBoundary) {
    std::string name = "a";
    // The name comes to 1 + 2100 * 2 = 4201 bytes, more than the 4095 the whole description may
    // have, so it has to be cut somewhere among two-byte characters.
    for (int i = 0; i < 2100; ++i) name += "\xC3\xA9";
    Loaded loaded;
    // The name goes to Load as it is and no file is written; the load is meant to fail with this
    // name in its message.
    loaded.result = loaded.loader.Load(name, &loaded.items);
    EXPECT_TRUE(FAILED(loaded.result));
    const std::string description = test::TakeThreadError().description;
    EXPECT_LE(description.size(), 4095u);
    EXPECT_NE(description.find("in file a\xC3\xA9"), std::string::npos) << description.substr(0, 80);
    // These three bytes are U+FFFD in UTF-8, the character that conversions put in place of a
    // broken sequence. Finding it would mean that the cut went through the middle of a character.
    EXPECT_EQ(description.find("\xEF\xBF\xBD"), std::string::npos) << "a character that was never in the name";
}

// An encoding name of 5000 characters, or one with a NUL in it: the message
// names the file and ends with the position all the same (the parser's:
// MSXML gives 0 for an encoding it cannot read), and holds no NUL.
TEST(LoaderTest, ALongOrNulBearingReasonKeepsTheFileAndPosition) {
    // The explicit lengths keep the NULs: built from the literal alone, the second string would
    // end after "ab" and the one-character string would be empty.
    const std::vector<std::string> encodings = {std::string(5000, 'x'), std::string("ab\0cd", 5),
                                                std::string(3000, 'x') + std::string("\0", 1) + std::string(3000, 'y')};
    for (const std::string& encoding : encodings) {
        Loaded loaded;
        LoadText(loaded, "long-encoding.xml",
                 "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n" + test::ResultDocument("<CHANGED type=\"A\"/>"));
        EXPECT_TRUE(FAILED(loaded.result));
        EXPECT_TRUE(loaded.items.empty());
        const std::string description = test::TakeThreadError().description;
        EXPECT_LE(description.size(), 4095u);
        EXPECT_EQ(description.find('\0'), std::string::npos);
        const test::ParserMessage message = test::ParseParserMessage(description);
        // The message matches its pattern only if the parts behind the reason are there too, so
        // shortening has to happen in the reason and not at the end of the description.
        ASSERT_TRUE(message.matched) << description.substr(0, 100) << " ... " << description.substr(description.size() - 60);
        EXPECT_TRUE(message.file.ends_with("long-encoding.xml")) << message.file;
    }
}

TEST(LoaderTest, MissingFileIsFileNotFound) {
    Loaded loaded;
    loaded.result = loaded.loader.Load(test::FixturePath("no-such-file.xml"), &loaded.items);
    EXPECT_EQ(loaded.result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
    EXPECT_EQ(message.line, 0);
    EXPECT_NE(message.file.find("no-such-file.xml"), std::string::npos);
}

// A name is a path and nothing else: one shaped as a URL names no file, even
// where a parser would have fetched what it names.
TEST(LoaderTest, AUrlShapedNameIsNoFile) {
    // The second name is wrapped in std::string because a braced list in a range-for needs one
    // element type, and the first is already a std::string.
    for (const std::string& name : {"file://" + test::FixturePath("parent-path.xml"),
                                    std::string("http://127.0.0.1:1/result.xml")}) {
        Loaded loaded;
        loaded.result = loaded.loader.Load(name, &loaded.items);
        // The same code for both names, and not one for a failed connection: the name is looked up
        // as a path and nothing is fetched.
        EXPECT_EQ(loaded.result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << name;
        EXPECT_TRUE(loaded.items.empty()) << name;
        const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
        EXPECT_NE(message.file.find(name), std::string::npos) << name;
    }
}

// A device or a pipe may never end; it is refused before anything is read,
// without waiting for a writer.
TEST(LoaderTest, WhatIsNoFileOnADiskIsRefused) {
#ifdef _WIN32
    const std::vector<std::string> names = {"NUL"};
#else
    const std::string fifo = test::WriteScratchFile("loader-fifo.xml", "");
    // WriteScratchFile is used here to get a path. Its file has to go first, because mkfifo fails
    // with EEXIST when the name is taken.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Three ways for a naive read to go wrong: opening a pipe blocks until a writer comes,
    // /dev/zero gives bytes without end, and /dev/null looks like an empty file.
    const std::vector<std::string> names = {fifo, "/dev/zero", "/dev/null"};
#endif
    for (const std::string& name : names) {
        Loaded loaded;
        loaded.result = loaded.loader.Load(name, &loaded.items);
        EXPECT_EQ(loaded.result, HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)) << name;
        EXPECT_TRUE(loaded.items.empty()) << name;
        EXPECT_NE(test::TakeThreadError().description.find("not a file on a disk"), std::string::npos) << name;
    }
#ifndef _WIN32
    std::remove(fifo.c_str());
#endif
}

#ifndef _WIN32
TEST(LoaderNativeCodes, ParserCodesKeepTheLibxml2Number) {
    Loaded loaded;
    LoadText(loaded, "bad-tag.xml", "<RESULT><A></B></RESULT>");
    // The code is put together from two halves: 0x80040000 above and libxml2's error number below.
    // Number 76 is 0x4C, so this load returns 0x8004004C.
    EXPECT_EQ(static_cast<ULONG>(loaded.result) & 0xFFFF0000u, 0x80040000u);
    EXPECT_EQ(static_cast<ULONG>(loaded.result) & 0xFFFFu, 76u);  // XML_ERR_TAG_NAME_MISMATCH
    const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
    EXPECT_EQ(message.line, 1);
    EXPECT_GT(message.column, 0);
}
#endif

TEST(LoaderTest, ContentIsTheDocumentInUtf8) {
    Loaded loaded;
    const std::string document = test::ResultDocument("<CHANGED type=\"A\" short-name=\"Gr\xC3\xBC\xC3\x9F\x65\"/>");
    LoadText(loaded, "content.xml", document);
    ASSERT_EQ(loaded.result, S_OK);
    std::string content;
    loaded.loader.GetContent(content);
    // Byte for byte the text that was written, declaration and line breaks included, which a
    // parsed and re-written document would not promise.
    EXPECT_EQ(content, document);
}

// A file in another encoding is given in UTF-8 all the same.
TEST(LoaderTest, ContentOfAnotherEncodingIsGivenInUtf8) {
    Loaded loaded;
    // In ISO-8859-1 the two letters are the single bytes FC and DF; in the content they must be
    // the pairs C3 BC and C3 9F.
    LoadText(loaded, "content-latin1.xml",
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><RESULT><MASTER-FILE file=\"m\"/>"
             "<MODIFIED-FILE file=\"n\"/><CHANGED type=\"A\" short-name=\"Gr\xFC\xDF\x65\"/></RESULT>");
    ASSERT_EQ(loaded.result, S_OK);
    std::string content;
    loaded.loader.GetContent(content);
    EXPECT_NE(content.find("short-name=\"Gr\xC3\xBC\xC3\x9F\x65\""), std::string::npos) << content;
}

// The content is the file's own text, never a serialisation of the parsed
// document; one in another encoding is given converted.
TEST(LoaderContent, OtherEncodingsAreConvertedAndAByteOrderMarkGoes) {
    const std::string body = "<RESULT><MASTER-FILE file=\"m\"/><MODIFIED-FILE file=\"n\"/>"
                             "<CHANGED type=\"A\" short-name=\"Gr\xFC\xDF\x65\"/></RESULT>";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const std::string latin1Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    std::string utf8Body = body;
    // Makes the UTF-8 form of the same body by replacing the two Latin-1 bytes with four. The
    // other bytes are ASCII and the same in both encodings.
    utf8Body.replace(utf8Body.find("\xFC\xDF"), 2, "\xC3\xBC\xC3\x9F");
    const std::string utf16Declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    std::string utf16 = "\xFF\xFE";
    for (char c : utf16Declaration + utf8Body) {
        // Unsigned, because a plain char may be signed; bytes from 0x80 up would then be negative
        // and fail both comparisons below.
        const auto unit = static_cast<unsigned char>(c);
        // The two characters of the body outside ASCII, as UTF-16 units.
        if (unit == 0xC3) continue;
        // For characters led by C3, the code point is the second byte plus 0x40: BC gives FC and
        // 9F gives DF, each with a zero high byte. This holds for U+00C0 to U+00FF, so other
        // letters in the body would need a real conversion.
        utf16 += unit >= 0x80 ? std::string{static_cast<char>(unit + 0x40), '\0'} : std::string{c, '\0'};
    }
    // The declaration stays as it was in the file: the converted content still names ISO-8859-1 or
    // UTF-16 although it is now UTF-8. A byte order mark is dropped.
    const Case cases[] = {
        {"latin1.xml", latin1Declaration + body, latin1Declaration + utf8Body},
        {"bom.xml", "\xEF\xBB\xBF" + utf8Body, utf8Body},
        {"utf16.xml", utf16, utf16Declaration + utf8Body},
    };
    for (const Case& c : cases) {
        Loaded loaded;
        LoadText(loaded, c.name, c.bytes);
        ASSERT_EQ(loaded.result, S_OK) << c.name;
        std::string content;
        loaded.loader.GetContent(content);
        EXPECT_EQ(content, c.expected) << c.name;
        EXPECT_EQ(loaded.items[0]->shortName(), "Gr\xC3\xBC\xC3\x9F\x65") << c.name;
    }
}

#ifndef _WIN32

// The file is parsed as it is validated; a parse error anywhere still wins
// over a schema error before it, as when the whole file is parsed first.
TEST(LoaderNativeCodes, AParseErrorWinsOverAnEarlierSchemaError) {
    Loaded loaded;
    LoadText(loaded, "schema-then-parse.xml",
             test::ResultDocument("<CHANGED type=\"A\">\n<ADDED/>\n</CHANGED>") + "<after>\n</wrong>\n");
    EXPECT_EQ(static_cast<ULONG>(loaded.result) & 0xFFFF0000u, 0x80040000u);
    const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
    EXPECT_EQ(message.reason.find("Element 'ADDED'"), std::string::npos) << message.reason;
    // Beyond the line of the schema error, so the place reported belongs to the parse error as
    // well as the code and the reason.
    EXPECT_GT(message.line, 7);
}

TEST(LoaderNativeCodes, SchemaErrorsHaveTheLineAndColumnOfTheirTag) {
    Loaded loaded;
    LoadText(loaded, "schema-place.xml", test::ResultDocument("<CHANGED type=\"A\">\n  <ADDED short-name=\"x\"/>\n</CHANGED>"));
    EXPECT_TRUE(FAILED(loaded.result));
    const test::ParserMessage message = test::ParseParserMessage(test::TakeThreadError().description);
    EXPECT_NE(message.reason.find("Element 'ADDED'"), std::string::npos) << message.reason;
    // Where the parser stands once it has read the tag's attributes.
    EXPECT_EQ(message.line, 7);
    // The line reads two spaces, then <ADDED short-name="x"/>. The closing quote stands in column
    // 23, so 24 is the slash behind the last attribute and not the start of the tag.
    EXPECT_EQ(message.column, 24);
}
#endif

#ifndef _WIN32
// The process's address space limited to what it has and 128 MB more, for
// as long as the object lives.
class AddressSpaceLimit {
public:
    AddressSpaceLimit() {
        // Saved first, because the destructor restores these values and the new limit is derived
        // from them.
        getrlimit(RLIMIT_AS, &saved_);
        // The first number in statm is the process's whole virtual size in pages, the same
        // quantity that RLIMIT_AS bounds.
        std::FILE* file = std::fopen("/proc/self/statm", "r");
        unsigned long long pages = 0;
        if (file != nullptr) {
            if (std::fscanf(file, "%llu", &pages) != 1) pages = 0;
            std::fclose(file);
        }
        // A copy, so that the hard limit stays as it is. An unprivileged process that lowers its
        // hard limit cannot raise it again, and the destructor could not undo that.
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (128ull << 20));
        // An unknown size leaves pages at 0, and the limit would then be 128 MB in total, less
        // than the process may already use. In that case no limit is set and set() says so.
        set_ = pages != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    // A copy's destructor would lift the limit while the first object is still meant to hold it.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    // A constructor cannot return a failure, so users have to ask here before relying on the
    // limit.
    bool set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};

// libxml2 2.9.14 crashes when memory runs out inside a large text (its
// validator reads the null of a failed reallocation): a text that the memory
// left could not hold a few times over is refused as lack of memory, with
// its place, before the parser sees it. A small one loads under the same limit.
TEST(LoaderMemoryTest, ATextLargerThanTheMemoryLeftIsRefused) {
    // Both files are written before the limit is in force, so that building the 40 MB string does
    // not draw on the memory being tested.
    const std::string large = test::WriteScratchFile(
        "large-text.xml", test::ResultDocument("<CHANGED type=\"V\">\n<OLD>" + std::string(40u << 20, 'a') +
                                               "</OLD><NEW>b</NEW></CHANGED>"));
    const std::string small = test::WriteScratchFile(
        "small-text.xml", test::ResultDocument("<CHANGED type=\"V\"><OLD>" + std::string(1u << 20, 'a') +
                                               "</OLD><NEW>b</NEW></CHANGED>"));
    // Declared outside the block so that the results outlive the limit; the checks, which allocate
    // memory themselves, run after it is lifted.
    Loaded refused;
    Loaded loaded;
    std::string description;
    {
        const AddressSpaceLimit limit;
        ASSERT_TRUE(limit.set());
        refused.result = refused.loader.Load(large, &refused.items);
        // Taken before the second load, which could put another state in its place.
        description = test::TakeThreadError().description;
        // Loaded second on purpose: it shows both that the limit leaves room for ordinary texts
        // and that the refusal before it did no lasting harm.
        loaded.result = loaded.loader.Load(small, &loaded.items);
    }
    std::remove(large.c_str());
    std::remove(small.c_str());
    EXPECT_EQ(refused.result, E_OUTOFMEMORY);
    EXPECT_TRUE(refused.items.empty());
    const test::ParserMessage message = test::ParseParserMessage(description);
    ASSERT_TRUE(message.matched) << description.substr(0, 200);
    // The 4 is for "OLD>", which belongs to the same run of bytes: 41943040 + 4 = 41943044.
    EXPECT_EQ(message.reason, "Not enough memory to read a text of " + std::to_string((40u << 20) + 4) + " bytes.");
    // The run of bytes without a "<" that holds the text starts behind the
    // "<" of "<OLD>", on the body's second line.
    EXPECT_EQ(message.line, 7);
    EXPECT_EQ(message.column, 2);
    EXPECT_EQ(loaded.result, S_OK);
    EXPECT_EQ(loaded.items.size(), 1u);
}
#endif

TEST(LoaderDepth, DeepNestingNeverCrashes) {
    constexpr int depth = 100000;
    std::string body;
    // One level takes 18 + 10 = 28 characters, so 40 per level is enough for the string to be
    // built without growing.
    body.reserve(depth * 40);
    for (int i = 0; i < depth; ++i) body += "<CHANGED type=\"X\">";
    for (int i = 0; i < depth; ++i) body += "</CHANGED>";
    Loaded loaded;
    LoadText(loaded, "deep.xml", test::ResultDocument(body));
    // Both outcomes are allowed, since parsers differ in the depth they accept. What must hold is
    // that a refusal is complete, with a readable message and no items, and that a success gives
    // one top item, whose deep tree is then destroyed with loaded.
    if (FAILED(loaded.result)) {
        EXPECT_TRUE(test::ParseParserMessage(test::TakeThreadError().description).matched);
        EXPECT_TRUE(loaded.items.empty());
    } else {
        EXPECT_EQ(loaded.items.size(), 1u);
    }
}

TEST(LoaderDepth, DeepItemTreesAreDestroyedWithoutRecursion) {
    auto root = std::make_unique<DiffResultItem>();
    DiffResultItem* tip = root.get();
    // Builds a chain, not a wide tree: tip moves on to the child just added. The reference stays
    // good because the item is on the heap and its parent owns it.
    for (int i = 0; i < 200000; ++i) tip = &tip->AddChild(std::make_unique<DiffResultItem>());
    // Destroys 200000 levels at once. A destructor that called itself for each level would use a
    // stack frame per item and could overflow the stack.
    root.reset();
    // Nothing is left to compare; reaching this line is the result.
    SUCCEED();
}

}  // namespace
}  // namespace tessel
