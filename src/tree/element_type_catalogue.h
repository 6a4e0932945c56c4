// Everything the viewer knows about particular AUTOSAR element tags: the
// image list of the tree views, the icon catalogue and six fixed tag sets.
// Tags are compared exactly, case-sensitively, byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/tree_view.h"
#include "support/flags.h"

namespace tessel {

class DiffResultItem;
class ImageList;

// The fixed tag sets a tag belongs to.
enum class TagClass : std::uint8_t {
    kFirstLevelObject = 1,
    kSecondLevelObject = 2,
    kObject = 3,  // either of the two
    kEcuConfiguration = 4,
    kPackageStructure = 8,
    kSelectionStop = 16,
};
template <>
struct IsFlagEnum<TagClass> : std::true_type {};

namespace ElementTypeCatalogue {

// Every set the tag belongs to, in one lookup.
Flags<TagClass> ClassesOf(std::string_view tag);
bool IsFirstLevelObjectType(std::string_view tag);
bool IsSecondLevelObjectType(std::string_view tag);
// The union of the first- and second-level object types.
bool IsObjectType(std::string_view tag);
bool IsEcuConfigurationType(std::string_view tag);
bool IsPackageStructureType(std::string_view tag);
bool IsSelectionStopType(std::string_view tag);

// The image list of a control: the 32 images in catalogue order. Null when
// the list cannot be created.
std::unique_ptr<ImageList> BuildImageList();

// The icon key of a row, from the item's tag and short-name and the tag of
// the parent node's item (a view of the item's tag or of a fixed text);
// nothing when the row keeps image 0.
std::optional<std::string_view> IconKeyFor(const DiffResultItem& item, const DiffResultItem* parentItem);

// The image index of a catalogue key, or nothing.
std::optional<int> IconIndex(std::string_view key);

// The image (and selected image) of both rows of the item: the catalogue's
// image, or 0 for an item without a catalogue entry.
int ImageOf(const DiffResultItem& item, const DiffResultItem* parentItem);

}  // namespace ElementTypeCatalogue
}  // namespace tessel
