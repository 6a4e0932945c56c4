// The element type catalogue: icon keys and images, and the tag sets.
#include <gtest/gtest.h>

#include <optional>

#include "platform/windows/image_list.h"
#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"

namespace tessel {
namespace {

namespace catalogue = ElementTypeCatalogue;

// A tag with its surroundings and the image its row should get. The short-name and the parent are
// inputs too, because the same tag can lead to different images.
struct IconCase {
    const char* tag;
    const char* shortName;   // null: absent
    const char* parentTag;   // null: no parent item
    int image;               // 0: no catalogue entry, the row keeps image 0
};

// Prints "-" for an absent short-name, as streaming a null character pointer is undefined.
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.tag << "/" << (c.shortName ? c.shortName : "-"); }

class IconTest : public testing::TestWithParam<IconCase> {};

TEST_P(IconTest, ImageOfARow) {
    const IconCase& c = GetParam();
    DiffResultItem parent;
    // The parent carries nothing but its tag, so that is all the choice of an icon can draw on
    // here.
    if (c.parentTag != nullptr) parent.SetTag(c.parentTag);
    DiffResultItem item;
    item.SetTag(c.tag);
    if (c.shortName != nullptr) item.SetShortName(c.shortName);
    // The key is only a view of characters; item and parent live to the end of the test, so it
    // stays valid for the lookup below.
    const std::optional<std::string_view> key = catalogue::IconKeyFor(item, c.parentTag ? &parent : nullptr);
    // Zero comes about in two ways, from no key at all or from a key the catalogue doesn't hold,
    // and the test doesn't tell them apart.
    const int image = key ? catalogue::IconIndex(*key).value_or(0) : 0;
    EXPECT_EQ(image, c.image);
}

// For module configurations the short-name decides: NvM gives 25, Rte 26 and Com nothing.
// CALPRM-ELEMENT-PROTOTYPE gets 20 below SHARED-CALPRMS but 0 below INTERNAL-BEHAVIOR or without a
// parent. Containers are told apart by short-name as well, OsTask giving 27 and the two mapping
// names 28. Tags are case-sensitive, so the lower-case component type gets 0 where the upper-case
// one gets 1.
INSTANTIATE_TEST_SUITE_P(
    Tags, IconTest,
    testing::Values(IconCase{"MODULE-CONFIGURATION", "NvM", "ELEMENTS", 25},
                    IconCase{"MODULE-CONFIGURATION", "Rte", "ELEMENTS", 26},
                    IconCase{"MODULE-CONFIGURATION", "Com", "ELEMENTS", 0},
                    IconCase{"ECUC-MODULE-CONFIGURATION-VALUES", "NvM", "ELEMENTS", 25},
                    IconCase{"ECUC-MODULE-CONFIGURATION-VALUES", "Rte", "ELEMENTS", 26},
                    IconCase{"CALPRM-ELEMENT-PROTOTYPE", "Cal", "SHARED-CALPRMS", 20},
                    IconCase{"PARAMETER-DATA-PROTOTYPE", "Cal", "SHARED-PARAMETERS", 20},
                    IconCase{"CALPRM-ELEMENT-PROTOTYPE", "Cal", "INTERNAL-BEHAVIOR", 0},
                    IconCase{"CALPRM-ELEMENT-PROTOTYPE", "Cal", nullptr, 0},
                    IconCase{"ECU-INSTANCE", "Ecu", nullptr, 30},
                    IconCase{"ECU-CONFIGURATION", "Ecu", nullptr, 4},
                    IconCase{"ECUC-CONTAINER-VALUE", "OsTask", "CONTAINERS", 27},
                    IconCase{"CONTAINER", "OsTask", "CONTAINERS", 27},
                    IconCase{"CONTAINER", "RunnableEntityMapping", "CONTAINERS", 28},
                    IconCase{"ECUC-CONTAINER-VALUE", "RteEventToTaskMapping", "CONTAINERS", 28},
                    IconCase{"ECUC-CONTAINER-VALUE", "Other", "CONTAINERS", 0},
                    IconCase{"application-sw-component-type", "Swc", nullptr, 0},
                    IconCase{"APPLICATION-SW-COMPONENT-TYPE", "Swc", nullptr, 1},
                    IconCase{"NM-CLUSTER", nullptr, nullptr, 3},
                    IconCase{"I-SIGNAL", nullptr, nullptr, 12},
                    IconCase{"FRAME", nullptr, nullptr, 24},
                    IconCase{"WARNING-INDICATOR-REQUESTED-BIT-NEEDS", nullptr, nullptr, 31},
                    IconCase{"AR-PACKAGE", "Pkg", nullptr, 0}));

TEST(CatalogueTest, HoldsTheDerivedKeysButNotTheBareModuleTags) {
    int found = 0;
    // These keys are a tag with a suffix, which no element has as its own tag in the cases above.
    // Each one found adds 1, so a total below 8 tells how many are absent but not which.
    for (const char* key : {"MODULE-CONFIGURATION_MEM", "ECUC-MODULE-CONFIGURATION-VALUES_MEM",
                            "MODULE-CONFIGURATION_RTE", "ECUC-MODULE-CONFIGURATION-VALUES_RTE", "CONTAINER_OS",
                            "ECUC-CONTAINER-VALUE_OS", "CONTAINER_ENTITY", "ECUC-CONTAINER-VALUE_ENTITY"})
        found += catalogue::IconIndex(key).has_value();
    EXPECT_EQ(found, 8);
    // The bare tag has no entry, so a module configuration without a special short-name can't pick
    // up an image by its tag alone.
    EXPECT_FALSE(catalogue::IconIndex("MODULE-CONFIGURATION").has_value());
    EXPECT_FALSE(catalogue::IconIndex("").has_value());
}

// With 32 images the valid indexes are 0 to 31, and 31 is the highest one the icon cases expect.
// An image more or less here means the indexes there need another look.
TEST(CatalogueTest, ImageListHasThe32Images) {
    const std::unique_ptr<ImageList> images = catalogue::BuildImageList();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->Count(), 32);
}

// A tag and the answer expected from each of the six membership questions. The flags are given by
// position, so their order must stay in step with the rows of the table.
struct SetCase {
    const char* tag;
    bool firstLevel, secondLevel, object, ecuConfiguration, packageStructure, selectionStop;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.tag; }

class TagSetTest : public testing::TestWithParam<SetCase> {};

// Each set is asked on its own, so one failing row shows all the sets that disagree.
TEST_P(TagSetTest, Membership) {
    const SetCase& c = GetParam();
    EXPECT_EQ(catalogue::IsFirstLevelObjectType(c.tag), c.firstLevel);
    EXPECT_EQ(catalogue::IsSecondLevelObjectType(c.tag), c.secondLevel);
    EXPECT_EQ(catalogue::IsObjectType(c.tag), c.object);
    EXPECT_EQ(catalogue::IsEcuConfigurationType(c.tag), c.ecuConfiguration);
    EXPECT_EQ(catalogue::IsPackageStructureType(c.tag), c.packageStructure);
    EXPECT_EQ(catalogue::IsSelectionStopType(c.tag), c.selectionStop);
}

// In each row the object flag is true exactly when the first or second level flag is. The other
// sets are independent of that: PR-PORT-PROTOTYPE stops a selection without being an object, and
// SUB-CONTAINERS is both ECU configuration and package structure. The last two rows pin down that
// an empty tag and a lower-case one belong to no set.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagSetTest,
    testing::Values(SetCase{"I-SIGNAL", true, true, true, false, false, false},
                    SetCase{"DATA-CONSTR", true, true, true, false, false, false},
                    SetCase{"PR-PORT-PROTOTYPE", false, false, false, false, false, true},
                    SetCase{"R-PORT-PROTOTYPE", false, true, true, false, false, true},
                    SetCase{"APPLICATION-SW-COMPONENT-TYPE", true, false, true, false, false, false},
                    SetCase{"ECUC-CONTAINER-VALUE", false, true, true, true, false, false},
                    SetCase{"SUB-CONTAINERS", false, false, false, true, true, false},
                    SetCase{"AR-PACKAGE", false, false, false, false, true, false},
                    SetCase{"SYSTEM", true, false, true, false, false, false},
                    SetCase{"ECUC-INSTANCE-REFERENCE-VALUE", false, true, true, true, false, false},
                    SetCase{"", false, false, false, false, false, false},
                    SetCase{"ar-package", false, false, false, false, false, false}));

}  // namespace
}  // namespace tessel
