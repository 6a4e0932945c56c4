// Result items: presence flags, value changes, ownership.
#include <gtest/gtest.h>

#include "result/diff_result_item.h"

namespace tessel {
namespace {

// Sets fields, kinds and children on items made directly, then reads them back, without loading a
// document. A text field keeps whether it was set apart from what it holds, so an empty short name
// still counts as present. The parameterised cases join a kind with old and new texts to pin when
// an item counts as a value change, and the ownership test follows pointers from a parent to its
// children and back.
TEST(ItemTest, PresenceIsTheFlagNotTheText) {
    DiffResultItem item;
    EXPECT_FALSE(item.hasShortName());
    item.SetShortName("");
    EXPECT_TRUE(item.hasShortName());
    EXPECT_TRUE(item.shortName().empty());
    EXPECT_FALSE(item.hasTag());
    EXPECT_FALSE(item.hasContextInfo());
}

// Each field reads the text it was given last, whatever the order the
// fields came in.
TEST(ItemTest, FieldsReadTheirOwnTextsInAnyOrder) {
    DiffResultItem item;
    item.SetContextInfo("c");
    item.SetTag("t");
    item.SetValueText("v");
    item.SetTag("tag");
    item.SetXPath("/x");
    item.SetImportModePreset("");
    EXPECT_EQ(item.tag(), "tag");
    EXPECT_EQ(item.contextInfo(), "c");
    EXPECT_EQ(item.valueText(), "v");
    EXPECT_EQ(item.xpath(), "/x");
    EXPECT_TRUE(item.hasImportModePreset());
    EXPECT_FALSE(item.hasShortName());
    EXPECT_FALSE(item.hasOldText());
    // A field that was not set can still be read: it gives an empty text, so only the flag tells
    // it from one set to "".
    EXPECT_TRUE(item.oldText().empty());
}

// An item with one field holds that text alone; it keeps the text when a
// second field comes, and a new text of the field replaces the old.
TEST(ItemTest, AnOnlyFieldIsReplacedAndJoined) {
    DiffResultItem item;
    item.SetShortName("a");
    item.SetShortName("b");
    EXPECT_EQ(item.shortName(), "b");
    item.SetTag("t");
    EXPECT_EQ(item.tag(), "t");
    EXPECT_EQ(item.shortName(), "b");
}

struct ValueChangeCase {
    DiffResultKind kind;
    bool hasOld;
    bool hasNew;
    bool expected;
};

void PrintTo(const ValueChangeCase& c, std::ostream* os) {
    *os << KindName(c.kind) << (c.hasOld ? " old" : "") << (c.hasNew ? " new" : "");
}

class ValueChangeTest : public testing::TestWithParam<ValueChangeCase> {};

TEST_P(ValueChangeTest, OnlyChangedWithOldAndNew) {
    const ValueChangeCase& c = GetParam();
    DiffResultItem item;
    item.SetKind(c.kind);
    // The setters run only for the flags of the case, because even an empty text would make the
    // field present.
    if (c.hasOld) item.SetOldText("o");
    if (c.hasNew) item.SetNewText("n");
    EXPECT_EQ(item.IsValueChange(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ValueChangeTest,
                         testing::Values(ValueChangeCase{CHANGED, true, true, true},
                                         ValueChangeCase{CHANGED, false, true, false},
                                         ValueChangeCase{CHANGED, true, false, false},
                                         ValueChangeCase{ADDED, true, true, false},
                                         ValueChangeCase{EQUAL, true, true, false}));

TEST(ItemTest, AddChildTakesOwnershipAndSetsParent) {
    DiffResultItem parent;
    DiffResultItem& first = parent.AddChild(std::make_unique<DiffResultItem>());
    DiffResultItem& second = parent.AddChild(std::make_unique<DiffResultItem>());
    ASSERT_EQ(parent.children().size(), 2u);
    // The first reference is compared after the second child came in, so an item has to keep its
    // address while the list of children grows.
    EXPECT_EQ(parent.children()[0].get(), &first);
    EXPECT_EQ(parent.children()[1].get(), &second);
    EXPECT_EQ(second.parent(), &parent);
}

}  // namespace
}  // namespace tessel
