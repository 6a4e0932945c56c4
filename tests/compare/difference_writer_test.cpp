// The difference elements of two small documents, compared in memory: what
// each kind of element turns into, where a removed element goes, and trees
// too deep for a walk on the call stack.
#include <gtest/gtest.h>

#include <string>

#include "compare/autosar_tree.h"
#include "compare/difference_writer.h"

namespace tessel::compare {
namespace {

// The difference elements, or "equal" when the trees are equal.
std::string Differences(const std::string& master, const std::string& modified, EqualMode equal = EqualMode::kNone) {
    // One table serves both trees, so a tag has the same number in each and their elements can
    // pair. Without it one tree would first have to adopt the other's table, as a test below does.
    TagTable tags;
    AutosarTree masterTree(master, tags);
    AutosarTree modifiedTree(modified, tags);
    // Read returns a value only when it fails. These are EXPECT and not ASSERT because gtest's
    // fatal assertions return void, which a function returning a string cannot do.
    EXPECT_FALSE(masterTree.Read({}).has_value());
    EXPECT_FALSE(modifiedTree.Read({}).has_value());
    // Equal root hashes end the comparison here, so "equal" in a test speaks for the hashes and
    // says nothing about what WriteChanged would write.
    if (masterTree.Node(masterTree.root()).hash == modifiedTree.Node(modifiedTree.root()).hash) return "equal";
    std::string text;
    {
        // The inner block destroys the output before the text is returned, so a block handed over
        // as late as its destructor still counts. The sink appends, so the result does not depend
        // on how the text is cut into blocks.
        ResultOutput out([&text](std::string_view block) {
            text.append(block);
            return true;
        });
        DifferenceOptions options;
        options.equal = equal;
        WriteChanged(masterTree, modifiedTree, options, out);
    }
    return text;
}

// Nothing is escaped here, so the arguments must already be valid XML. Named("O", "One",
// "<V>1</V>") gives <O><SHORT-NAME>One</SHORT-NAME><V>1</V></O>.
std::string Named(const char* tag, const char* name, const char* content = "") {
    return std::string("<") + tag + "><SHORT-NAME>" + name + "</SHORT-NAME>" + content + "</" + tag + ">";
}

// Y is equal in both documents and is left out under EqualMode::kNone, though it moves from second
// place to first. Only X remains, with an empty OLD.
TEST(DifferenceWriterTest, AnEmptyElementTagIsAnElementOfItsOwn) {
    EXPECT_EQ(Differences("<AUTOSAR><A><X/><Y>1</Y></A></AUTOSAR>", "<AUTOSAR><A><Y>1</Y></A></AUTOSAR>"),
              "  <CHANGED type=\"AUTOSAR\">\n"
              "    <CHANGED type=\"A\">\n"
              "      <REMOVED type=\"X\"><OLD></OLD></REMOVED>\n"
              "    </CHANGED>\n"
              "  </CHANGED>\n");
}

// The documents differ in three ways at once: line breaks and blanks, the order of Y and Z, and
// <Z/> against <Z></Z>. None of them may reach the hash.
TEST(DifferenceWriterTest, LayoutBetweenElementsCarriesNothing) {
    EXPECT_EQ(Differences("<AUTOSAR><A><Y>1</Y><Z/></A></AUTOSAR>",
                          "<AUTOSAR>\n  <A>\n    <Z></Z>\n    <Y>1</Y>\n  </A>\n</AUTOSAR>\n"),
              "equal");
}

TEST(DifferenceWriterTest, MixedContentComparesItsTextPiecesInOrder) {
    EXPECT_EQ(Differences("<AUTOSAR><P>Hello <TT>x</TT> world</P></AUTOSAR>",
                          "<AUTOSAR><P>Hello <TT>x</TT> there</P></AUTOSAR>"),
              "  <CHANGED type=\"AUTOSAR\">\n"
              "    <CHANGED type=\"P\">\n"
              "      <CHANGED type=\"#text\"><OLD> world</OLD><NEW> there</NEW></CHANGED>\n"
              "    </CHANGED>\n"
              "  </CHANGED>\n");
}

// In the master, Two stands behind One. One is last in the modified file, so Two has to come after
// it and not in second place. The V elements make One and Three differ, as equal elements would
// not be written and would leave nothing to measure against.
TEST(DifferenceWriterTest, ARemovedElementFollowsThePartnerOfTheSiblingBeforeIt) {
    const std::string master = "<AUTOSAR><L>" + Named("O", "One") + Named("O", "Two") + Named("O", "Three") + "</L></AUTOSAR>";
    const std::string modified = "<AUTOSAR><L>" + Named("O", "Three", "<V>3</V>") + Named("O", "One", "<V>1</V>") + "</L></AUTOSAR>";
    const std::string text = Differences(master, modified);
    const std::size_t three = text.find("short-name=\"Three\"");
    const std::size_t one = text.find("short-name=\"One\"");
    const std::size_t two = text.find("<REMOVED type=\"O\" short-name=\"Two\"");
    ASSERT_NE(two, std::string::npos) << text;
    // A missing Three or One needs no check of its own: npos is the largest size_t, so it fails
    // the comparison in which it stands on the left.
    EXPECT_LT(three, one) << text;
    EXPECT_LT(one, two) << text;
}

// Trees read at once, each with its own table, number their tags apart;
// their hashes agree all the same, and after the one adopts the other's
// table they pair.
TEST(DifferenceWriterTest, TreesReadWithTablesOfTheirOwnCompareOnceTheyShareOne) {
    TagTable masterTags;
    TagTable modifiedTags;
    AutosarTree master("<AUTOSAR><B>1</B><A x=\"1\">2</A></AUTOSAR>", masterTags);
    AutosarTree modified("<AUTOSAR><Z/><A x=\"1\">3</A><B>1</B></AUTOSAR>", modifiedTags);
    ASSERT_FALSE(master.Read({}).has_value());
    ASSERT_FALSE(modified.Read({}).has_value());
    // This tree has the master's content with the siblings swapped, but is numbered by the other
    // table, so equal hashes show that neither tag numbers nor this order enter them.
    AutosarTree same("<AUTOSAR><A x=\"1\">2</A><B>1</B></AUTOSAR>", modifiedTags);
    ASSERT_FALSE(same.Read({}).has_value());
    EXPECT_EQ(master.Node(master.root()).hash, same.Node(same.root()).hash);
    // The adoption has to come before WriteChanged. It also covers Z, a tag that the master's
    // document does not contain.
    modified.AdoptTags(masterTags);
    std::string text;
    {
        ResultOutput out([&text](std::string_view block) {
            text.append(block);
            return true;
        });
        DifferenceOptions options;
        options.equal = EqualMode::kNone;
        WriteChanged(master, modified, options, out);
    }
    EXPECT_EQ(text,
              "  <CHANGED type=\"AUTOSAR\">\n"
              "    <ADDED type=\"Z\"><NEW></NEW></ADDED>\n"
              "    <CHANGED type=\"A\"><OLD>2</OLD><NEW>3</NEW></CHANGED>\n"
              "  </CHANGED>\n");
}

TEST(DifferenceWriterTest, TreesTooDeepForTheCallStackCompare) {
    const int depth = 30000;
    std::string master = "<AUTOSAR>";
    for (int i = 0; i < depth; ++i) master += "<E>";
    // The copy is taken while both texts are still the same, so the V at the bottom is the only
    // difference and the walk has to go down through every E to reach it.
    std::string modified = master;
    master += "<V>1</V>";
    modified += "<V>2</V>";
    for (int i = 0; i < depth; ++i) {
        master += "</E>";
        modified += "</E>";
    }
    master += "</AUTOSAR>";
    modified += "</AUTOSAR>";
    const std::string text = Differences(master, modified);
    EXPECT_NE(text.find("<CHANGED type=\"V\"><OLD>1</OLD><NEW>2</NEW></CHANGED>"), std::string::npos);
}

}  // namespace
}  // namespace tessel::compare
