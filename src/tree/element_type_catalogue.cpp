/*
 * Answers two questions about an element tag from fixed tables: which tag sets it stands in, and
 * which image its tree rows show. For the sets, a hash map of flags is folded together from the
 * separate lists, and the predicates test bits of what ClassesOf finds there. For the image,
 * IconKeyFor turns an item into a key, IconIndex looks the key up, and ImageOf falls back to 0
 * when either gives nothing. Image indices are positions in kImages, so that table and the numbers
 * in IconCatalogue must change together. The lookup tables are function-local statics, built once
 * on first use and constant afterwards.
 */
#include "tree/element_type_catalogue.h"

#include <array>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/windows/image_list.h"
#include "result/diff_result_item.h"

namespace tessel::ElementTypeCatalogue {
namespace {

using TagSet = std::set<std::string_view, std::less<>>;

// The sets may overlap: DATA-CONSTR, SW-BASE-TYPE and I-SIGNAL stand here and among the
// second-level types, so a tag can be both. The views refer to string literals, which live as long
// as the program, so neither this set nor the map made from it copies any text.
const TagSet& FirstLevelObjectTypes() {
    static const TagSet tags = {
        "IMPLEMENTATION-DATA-TYPE", "ATOMIC-SOFTWARE-COMPONENT-TYPE", "SW-COMPONENT-TYPE",
        "APPLICATION-SOFTWARE-COMPONENT-TYPE", "APPLICATION-SW-COMPONENT-TYPE", "NV-BLOCK-SW-COMPONENT-TYPE",
        "CALPRM-COMPONENT-TYPE", "PARAMETER-SW-COMPONENT-TYPE", "COMPLEX-DEVICE-DRIVER-COMPONENT-TYPE",
        "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE", "COMPOSITION-TYPE", "COMPOSITION-SW-COMPONENT-TYPE",
        "ECU-ABSTRACTION-COMPONENT-TYPE", "ECU-ABSTRACTION-SW-COMPONENT-TYPE",
        "SENSOR-ACTUATOR-SOFTWARE-COMPONENT-TYPE", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE", "SERVICE-COMPONENT-TYPE",
        "SERVICE-SW-COMPONENT-TYPE", "CAN-CLUSTER", "FLEXRAY-CLUSTER", "LIN-CLUSTER", "ECU-CONFIGURATION",
        "ECUC-VALUE-COLLECTION", "CONSTANT-SPECIFICATION", "ARRAY-TYPE", "APPLICATION-ARRAY-DATA-TYPE",
        "BOOLEAN-TYPE", "INTEGER-TYPE", "OPAQUE-TYPE", "REAL-TYPE", "RECORD-TYPE", "APPLICATION-RECORD-DATA-TYPE",
        "APPLICATION-DATA-TYPE", "APPLICATION-PRIMITIVE-DATA-TYPE", "SW-BASE-TYPE", "DATA-CONSTR", "UNIT",
        "COMPU-METHOD", "DATA-TYPE-MAPPING-SET", "MODE-SWITCH-INTERFACE", "STRING-TYPE", "MODE-DECLARATION-GROUP",
        "CALPRM-INTERFACE", "PARAMETER-INTERFACE", "CLIENT-SERVER-INTERFACE", "SENDER-RECEIVER-INTERFACE",
        "NV-DATA-INTERFACE", "SYSTEM-SIGNAL-GROUP", "SYSTEM-SIGNAL", "SWC-IMPLEMENTATION", "GATEWAY",
        "ECU-INSTANCE", "SIGNAL-I-PDU", "I-SIGNAL", "I-SIGNAL-GROUP", "INTERNAL-BEHAVIOR", "SYSTEM",
    };
    return tags;
}

// Membership here rules out no other set: ECUC-CONTAINER-VALUE is an ECU configuration type as
// well, and RUNNABLE-ENTITY is also a selection stop.
const TagSet& SecondLevelObjectTypes() {
    static const TagSet tags = {
        "SERVICE-COMPONENT-PROTOTYPE", "ASSEMBLY-CONNECTOR-PROTOTYPE", "ASSEMBLY-SW-CONNECTOR",
        "DELEGATION-CONNECTOR-PROTOTYPE", "DELEGATION-SW-CONNECTOR", "P-PORT-PROTOTYPE", "R-PORT-PROTOTYPE",
        "RUNNABLE-ENTITY", "EXCLUSIVE-AREA", "INTER-RUNNABLE-VARIABLE", "VARIABLE-DATA-PROTOTYPE",
        "CALPRM-ELEMENT-PROTOTYPE", "PARAMETER-DATA-PROTOTYPE", "PER-INSTANCE-MEMORY", "COMPONENT-PROTOTYPE",
        "SW-COMPONENT-PROTOTYPE", "CONNECTORS", "CLIENT-SERVER-TO-SIGNAL-GROUP-MAPPING",
        "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING", "SENDER-RECEIVER-TO-SIGNAL-MAPPING", "PHYSICAL-CHANNEL",
        "FRAME", "MODULE-CONFIGURATION", "ECUC-MODULE-CONFIGURATION-VALUES", "CONTAINER", "ECUC-CONTAINER-VALUE",
        "FRAME-PORT", "I-SIGNAL", "I-SIGNAL-I-PDU", "SWC-COM-MGR-USER-NEEDS", "COM-MGR-USER-NEEDS",
        "SWC-DIAGNOSTIC-COMMUNICATION-NEEDS", "DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS", "SWC-DIAGNOSTIC-EVENT-NEEDS",
        "DIAGNOSTIC-EVENT-NEEDS", "SWC-ECU-STATE-MGR-USER-NEEDS", "ECU-STATE-MGR-USER-NEEDS",
        "SWC-FUNCTION-INHIBITION-NEEDS", "FUNCTION-INHIBITION-NEEDS", "SWC-NV-BLOCK-NEEDS", "NV-BLOCK-NEEDS",
        "SWC-SUPERVISED-ENTITY-NEEDS", "SUPERVISED-ENTITY-NEEDS", "DATA-MAPPINGS", "DATA-CONSTR",
        "FIBEX-ELEMENT-REF-CONDITIONAL", "SYSTEM-MAPPING", "ROOT-SW-COMPOSITION-PROTOTYPE",
        "CAN-COMMUNICATION-CONNECTOR", "SW-BASE-TYPE", "SWC-INTERNAL-BEHAVIOR", "PORT-API-OPTION", "TIMING-EVENT",
        "DATA-ELEMENT-PROTOTYPE", "UNQUEUED-COM-SPEC", "QUEUED-COM-SPEC", "SDG", "CODE", "RUNNABLES",
        "ECUC-REFERENCE-VALUE", "ECUC-NUMERICAL-PARAM-VALUE", "ECUC-TEXTUAL-PARAM-VALUE",
        "ECUC-INSTANCE-REFERENCE-VALUE",
    };
    return tags;
}

// CONTAINERS and SUB-CONTAINERS are shared with the package structure, so their flags come to 4 +
// 8 = 12.
const TagSet& EcuConfigurationTypes() {
    static const TagSet tags = {
        "ECUC-VALUE-COLLECTION", "ECUC-MODULE-CONFIGURATION-VALUES", "CONTAINERS", "SUB-CONTAINERS",
        "ECUC-CONTAINER-VALUE", "PARAMETER-VALUES", "REFERENCE-VALUES", "ECUC-REFERENCE-VALUE",
        "ECUC-NUMERICAL-PARAM-VALUE", "ECUC-TEXTUAL-PARAM-VALUE", "ECUC-INSTANCE-REFERENCE-VALUE",
        "ECU-CONFIGURATION", "MODULE-CONFIGURATION", "MODULE-REFS", "MODULE-REF", "CONTAINER",
    };
    return tags;
}

const TagSet& PackageStructureTypes() {
    static const TagSet tags = {
        "AUTOSAR", "TOP-LEVEL-PACKAGES", "AR-PACKAGE", "AR-PACKAGES", "SUB-PACKAGES", "ELEMENTS", "SUB-CONTAINERS",
        "CONTAINERS",
    };
    return tags;
}

// PR-PORT-PROTOTYPE, PORT-PROTOTYPES and COMPONENTS stand in this set alone, so they stop a
// selection without being object types; the other five tags are second-level objects too.
const TagSet& SelectionStopTypes() {
    static const TagSet tags = {
        "RUNNABLE-ENTITY", "P-PORT-PROTOTYPE", "R-PORT-PROTOTYPE", "PR-PORT-PROTOTYPE", "PORT-PROTOTYPES",
        "COMPONENTS", "SW-COMPONENT-PROTOTYPE", "COMPONENT-PROTOTYPE",
    };
    return tags;
}

// One image of the list, in list order.
struct ImageSource {
    int resourceId;
    // Chooses between AddBitmap and AddIcon in BuildImageList, so it must match the kind of
    // resource the id names.
    bool isBitmap;
    // Read for bitmaps only; the icon entries carry a 0 that is not passed on.
    COLORREF transparent;
};

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The position in this array is the image index that IconCatalogue refers to: FRAME has index 24,
// which is resource 279. Inserting or removing an entry in the middle shifts every later index.
// Resource 286 stands twice, at 4 and at 30, so that ECU configurations and ECU instances keep
// separate indices while showing the same picture. With fewer entries than the declared size the
// rest would silently be zero-filled, so the size has to change with the list.
constexpr std::array<ImageSource, 32> kImages = {{
    {281, true, kGreen},  {283, false, 0},     {284, false, 0},      {285, true, kGreen}, {286, false, 0},
    {287, false, 0},      {288, false, 0},     {289, false, 0},      {290, false, 0},     {291, false, 0},
    {292, false, 0},      {275, true, kGreen}, {274, true, kGreen},  {293, false, 0},     {294, false, 0},
    {295, false, 0},      {296, false, 0},     {302, false, 0},      {264, true, kGreen}, {266, true, kGreen},
    {251, true, kGreen},  {268, true, kGreen}, {301, false, 0},      {297, false, 0},     {279, true, kMagenta},
    {299, false, 0},      {298, false, 0},     {304, false, 0},      {300, false, 0},     {305, true, kGreen},
    {286, false, 0},      {303, false, 0},
}};

// A row of the table the catalogue is filled from: all its keys share one image index.
struct KeyGroup {
    int index;
    // Only refers to its backing array, which lives as long as the groups table inside the filling
    // lambda. A KeyGroup copied out of there would be left with dangling keys.
    std::initializer_list<std::string_view> keys;
};

// The catalogue as it is filled: "NM-CLUSTER" and "I-SIGNAL" stand twice,
// with the same index, as the list was drawn up.
const std::map<std::string, int, std::less<>>& IconCatalogue() {
    // The transparent comparison std::less<> lets IconIndex search with a string_view without
    // first building a std::string.
    static const std::map<std::string, int, std::less<>> catalogue = [] {
        // The indices run from 1 to 31. Image 0 has no key, which leaves it free as the picture
        // for rows without an entry. Keys with a suffix such as _MEM or _OS are not element tags;
        // IconKeyFor makes them from a tag and a name.
        const KeyGroup groups[] = {
            {1, {"ATOMIC-SOFTWARE-COMPONENT-TYPE", "ATOMIC-SW-COMPONENT-TYPE", "APPLICATION-SOFTWARE-COMPONENT-TYPE",
                 "APPLICATION-SW-COMPONENT-TYPE", "NV-BLOCK-SW-COMPONENT-TYPE", "CALPRM-COMPONENT-TYPE",
                 "PARAMETER-SW-COMPONENT-TYPE", "COMPLEX-DEVICE-DRIVER-COMPONENT-TYPE",
                 "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE", "ECU-ABSTRACTION-COMPONENT-TYPE",
                 "ECU-ABSTRACTION-SW-COMPONENT-TYPE", "SENSOR-ACTUATOR-SOFTWARE-COMPONENT-TYPE",
                 "SENSOR-ACTUATOR-SW-COMPONENT-TYPE", "SERVICE-COMPONENT-TYPE", "SERVICE-SW-COMPONENT-TYPE"}},
            {2, {"COMPOSITION-TYPE", "COMPOSITION-SW-COMPONENT-TYPE", "COMPONENT-PROTOTYPE", "SW-COMPONENT-PROTOTYPE"}},
            {3, {"CAN-CLUSTER", "FLEXRAY-CLUSTER", "LIN-CLUSTER", "CAN-NM-CLUSTER", "ETHERNET-CLUSTER",
                 "FLEXRAY-NM-CLUSTER", "J-1939-CLUSTER", "J-1939-NM-CLUSTER", "NM-CLUSTER", "NM-CLUSTER",
                 "TTCAN-CLUSTER", "UDP-NM-CLUSTER", "USER-DEFINED-CLUSTER"}},
            {4, {"ECU-CONFIGURATION", "ECUC-VALUE-COLLECTION"}},
            {5, {"CONSTANT-SPECIFICATION"}},
            {6, {"ARRAY-TYPE", "APPLICATION-ARRAY-DATA-TYPE", "BOOLEAN-TYPE", "INTEGER-TYPE", "OPAQUE-TYPE",
                 "REAL-TYPE", "RECORD-TYPE", "APPLICATION-RECORD-DATA-TYPE", "STRING-TYPE"}},
            {7, {"MODE-DECLARATION-GROUP"}},
            {8, {"CALPRM-INTERFACE", "PARAMETER-INTERFACE"}},
            {9, {"CLIENT-SERVER-INTERFACE"}},
            {10, {"SENDER-RECEIVER-INTERFACE", "NV-DATA-INTERFACE"}},
            {11, {"SYSTEM-SIGNAL-GROUP"}},
            {12, {"SYSTEM-SIGNAL", "I-SIGNAL", "I-SIGNAL", "SIGNAL-I-PDU", "I-SIGNAL-I-PDU"}},
            {13, {"SERVICE-COMPONENT-PROTOTYPE"}},
            {14, {"ASSEMBLY-CONNECTOR-PROTOTYPE", "ASSEMBLY-SW-CONNECTOR", "DELEGATION-CONNECTOR-PROTOTYPE",
                  "DELEGATION-SW-CONNECTOR"}},
            {15, {"P-PORT-PROTOTYPE"}},
            {16, {"R-PORT-PROTOTYPE"}},
            {17, {"RUNNABLE-ENTITY"}},
            {18, {"EXCLUSIVE-AREA"}},
            {19, {"INTER-RUNNABLE-VARIABLE", "VARIABLE-DATA-PROTOTYPE"}},
            {20, {"CALPRM-ELEMENT-PROTOTYPE", "PARAMETER-DATA-PROTOTYPE"}},
            {21, {"PER-INSTANCE-MEMORY"}},
            {22, {"CONNECTORS"}},
            {23, {"DATA-MAPPINGS"}},
            {24, {"FRAME"}},
            {25, {"MODULE-CONFIGURATION_MEM", "ECUC-MODULE-CONFIGURATION-VALUES_MEM"}},
            {26, {"MODULE-CONFIGURATION_RTE", "ECUC-MODULE-CONFIGURATION-VALUES_RTE"}},
            {27, {"CONTAINER_OS", "ECUC-CONTAINER-VALUE_OS"}},
            {28, {"CONTAINER_ENTITY", "ECUC-CONTAINER-VALUE_ENTITY"}},
            {29, {"FRAME-PORT"}},
            {30, {"ECU-INSTANCE"}},
            {31, {"COM-MGR-USER-NEEDS", "NV-BLOCK-NEEDS", "OBD-CONTROL-SERVICE-NEEDS", "OBD-INFO-SERVICE-NEEDS",
                  "OBD-MONITOR-SERVICE-NEEDS", "OBD-PID-SERVICE-NEEDS", "OBD-RATIO-SERVICE-NEEDS",
                  "SUPERVISED-ENTITY-NEEDS", "SWC-COM-MGR-USER-NEEDS", "SWC-DIAGNOSTIC-COMMUNICATION-NEEDS",
                  "SWC-DIAGNOSTIC-EVENT-NEEDS", "SWC-ECU-STATE-MGR-USER-NEEDS", "SWC-FUNCTION-INHIBITION-NEEDS",
                  "SWC-NV-BLOCK-NEEDS", "SWC-OBD-CONTROL-SERVICE-NEEDS", "SWC-OBD-INFO-SERVICE-NEEDS",
                  "SWC-OBD-MONITOR-SERVICE-NEEDS", "SWC-OBD-PID-SERVICE-NEEDS", "SWC-OBD-RATIO-SERVICE-NEEDS",
                  "SWC-SUPERVISED-ENTITY-NEEDS", "BSW-MGR-NEEDS", "CONSISTENCY-NEEDS", "CRYPTO-SERVICE-NEEDS",
                  "DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS", "DIAGNOSTIC-ENABLE-CONDITION-NEEDS",
                  "DIAGNOSTIC-EVENT-INFO-NEEDS", "DIAGNOSTIC-EVENT-MANAGER-NEEDS", "DIAGNOSTIC-EVENT-NEEDS",
                  "DIAGNOSTIC-IO-CONTROL-NEEDS", "DIAGNOSTIC-OPERATION-CYCLE-NEEDS", "DIAGNOSTIC-ROUTINE-NEEDS",
                  "DIAGNOSTIC-STORAGE-CONDITION-NEEDS", "DIAGNOSTIC-VALUE-NEEDS",
                  "DIAGNOSTICS-COMMUNICATION-SECURITY-NEEDS", "DLT-USER-NEEDS", "DO-IP-ACTIVATION-LINE-NEEDS",
                  "DO-IP-GID-NEEDS", "DO-IP-GID-SYNCHRONIZATION-NEEDS", "DO-IP-POWER-MODE-STATUS-NEEDS",
                  "DO-IP-ROUTING-ACTIVATION-AUTHENTICATION-NEEDS", "DO-IP-ROUTING-ACTIVATION-CONFIRMATION-NEEDS",
                  "DO-IP-SERVICE-NEEDS", "DTC-STATUS-CHANGE-NOTIFICATION-NEEDS", "ECU-STATE-MGR-USER-NEEDS",
                  "FUNCTION-INHIBITION-NEEDS", "SERVICE-NEEDS", "SYNC-TIME-BASE-MGR-USER-NEEDS",
                  "WARNING-INDICATOR-REQUESTED-BIT-NEEDS"}},
        };
        // Assignment through operator[] lets a key be listed twice without harm while the index is
        // the same. A key put into two groups with different indices would take the later one
        // without any error.
        std::map<std::string, int, std::less<>> keys;
        for (const KeyGroup& group : groups)
            for (const std::string_view key : group.keys) keys[std::string(key)] = group.index;
        return keys;
    }();
    return catalogue;
}

// Every tag of the six sets with the sets it stands in, so that one lookup
// answers them all.
const std::unordered_map<std::string_view, Flags<TagClass>>& TagClasses() {
    static const std::unordered_map<std::string_view, Flags<TagClass>> classes = [] {
        // The object set needs no row of its own: its value 3 is made of the first two bits. A new
        // TagClass needs a new row here and a bit that no other class uses, or its tags would also
        // answer to the other class.
        const std::pair<const TagSet*, TagClass> sets[] = {
            {&FirstLevelObjectTypes(), TagClass::kFirstLevelObject},
            {&SecondLevelObjectTypes(), TagClass::kSecondLevelObject},
            {&EcuConfigurationTypes(), TagClass::kEcuConfiguration},
            {&PackageStructureTypes(), TagClass::kPackageStructure},
            {&SelectionStopTypes(), TagClass::kSelectionStop},
        };
        // Indexing creates an empty flag set for a tag met for the first time, and each further
        // set adds its bit to what is there. RUNNABLE-ENTITY gets 2 from the second-level types
        // and 16 from the selection stops, which makes 18.
        std::unordered_map<std::string_view, Flags<TagClass>> byTag;
        for (const auto& [tags, tagClass] : sets)
            for (const std::string_view tag : *tags) byTag[tag] = byTag[tag].With(tagClass);
        return byTag;
    }();
    return classes;
}

}  // namespace

Flags<TagClass> ClassesOf(std::string_view tag) {
    const auto& classes = TagClasses();
    const auto found = classes.find(tag);
    // An unknown tag is no error: it gets the empty flag set, so every predicate below answers
    // false for it.
    return found != classes.end() ? found->second : Flags<TagClass>();
}

bool IsFirstLevelObjectType(std::string_view tag) { return ClassesOf(tag).Has(TagClass::kFirstLevelObject); }
bool IsSecondLevelObjectType(std::string_view tag) { return ClassesOf(tag).Has(TagClass::kSecondLevelObject); }
// Tests with both object bits at once (1 + 2 = 3), although most object tags carry just one of
// them: CAN-CLUSTER has 1, FRAME has 2. It therefore relies on Has being satisfied by either bit.
bool IsObjectType(std::string_view tag) { return ClassesOf(tag).Has(TagClass::kObject); }
bool IsEcuConfigurationType(std::string_view tag) { return ClassesOf(tag).Has(TagClass::kEcuConfiguration); }
bool IsPackageStructureType(std::string_view tag) { return ClassesOf(tag).Has(TagClass::kPackageStructure); }
bool IsSelectionStopType(std::string_view tag) { return ClassesOf(tag).Has(TagClass::kSelectionStop); }

// The caller owns the list. The images go in strictly in the order of kImages, because the tree
// rows refer to them by position alone.
std::unique_ptr<ImageList> BuildImageList() {
    std::unique_ptr<ImageList> images = ImageList::Create();
    if (!images) return nullptr;
    for (const ImageSource& image : kImages) {
        if (image.isBitmap)
            images->AddBitmap(image.resourceId, image.transparent);
        else
            images->AddIcon(image.resourceId);
    }
    // Called for its side effect: the catalogue is filled now, with the control's images, instead
    // of during the first icon lookup. Leaving it out would change only when that work is done,
    // since IconIndex fills the catalogue itself if need be.
    IconCatalogue();
    return images;
}

// Special cases come first, because their tags alone do not settle the image; all other tags serve
// as their own key. A returned key need not be in the catalogue. Where the tag itself is returned,
// the view is good only as long as the item's tag.
std::optional<std::string_view> IconKeyFor(const DiffResultItem& item, const DiffResultItem* parentItem) {
    const std::string_view tag = item.tag();
    // Both spellings of the tag lead to the MODULE-CONFIGURATION keys. That loses nothing, as the
    // ECUC-prefixed keys have the same indices, 25 and 26.
    if (tag == "MODULE-CONFIGURATION" || tag == "ECUC-MODULE-CONFIGURATION-VALUES") {
        if (item.shortName() == "NvM") return "MODULE-CONFIGURATION_MEM";
        if (item.shortName() == "Rte") return "MODULE-CONFIGURATION_RTE";
        // The bare tag has no catalogue entry, so a module with another name ends up with image 0.
        return tag;
    }
    if (tag == "CONTAINER" || tag == "ECUC-CONTAINER-VALUE") {
        // Containers are told apart by their short-name, as module
        // configurations are, and then by their type information: a real
        // container is named after its task ("OsTask_10ms") and carries its
        // definition ("OsTask") as type information.
        for (const std::string_view name : {item.shortName(), item.typeInfo()}) {
            // The short-name is tried against all three names before the type information is
            // looked at, so a match on the short-name wins. For "OsTask_10ms" with type
            // information "OsTask" the first round finds nothing, as only whole names match, and
            // the second gives CONTAINER_OS, index 27.
            if (name == "OsTask") return "CONTAINER_OS";
            if (name == "RunnableEntityMapping") return "CONTAINER_ENTITY";
            // Has the same index, 28, as CONTAINER_ENTITY, so both kinds of mapping show the same
            // picture.
            if (name == "RteEventToTaskMapping") return "ECUC-CONTAINER-VALUE_ENTITY";
        }
        return std::nullopt;
    }
    if (tag == "CALPRM-ELEMENT-PROTOTYPE" || tag == "PARAMETER-DATA-PROTOTYPE") {
        // Only the direct parent counts, and either parent tag goes with either prototype tag.
        // Without a parent item, as for a root, the null test skips the tag comparison and the row
        // gets no key.
        if (parentItem != nullptr &&
            (parentItem->tag() == "SHARED-CALPRMS" || parentItem->tag() == "SHARED-PARAMETERS"))
            return tag;
        return std::nullopt;
    }
    // May be a tag the catalogue does not know, such as UNIT; IconIndex then finds nothing.
    return tag;
}

// An empty result means the key is unknown. It cannot be confused with an image, as no key has
// index 0.
std::optional<int> IconIndex(std::string_view key) {
    const auto& catalogue = IconCatalogue();
    const auto found = catalogue.find(key);
    if (found == catalogue.end()) return std::nullopt;
    return found->second;
}

int ImageOf(const DiffResultItem& item, const DiffResultItem* parentItem) {
    const std::optional<std::string_view> key = IconKeyFor(item, parentItem);
    // Two misses end in 0 here: an item without a key, and a key without an entry. I-SIGNAL passes
    // both steps and gives 12; UNIT fails the second.
    return key ? IconIndex(*key).value_or(0) : 0;
}

}  // namespace tessel::ElementTypeCatalogue
