// tessel diff on small pairs, one for each way the comparison went wrong
// or what its users asked for: the outcome, and the lines of the result
// that show it (or that must not be there), with the options given as on
// the command line. The same table runs natively and under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/commands/diff_run.h"
#include "cli/output/diff_stat.h"
#include "compare/compare_files.h"

namespace tessel {
namespace {

using compare::CompareOutcome;

// An AUTOSAR file with these elements in one package.
std::string Autosar(const std::string& elements, const std::string& rootAttributes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"" +
           rootAttributes + ">\n<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>\n" + elements +
           "\n</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
}

// With the name left at "S" in both files, the signal can be paired by its short name and the
// difference falls on the tag inside it. A name given explicitly tells several signals in one
// container apart. Tag and value are pasted unescaped.
std::string Signal(const std::string& tag, const std::string& value, const std::string& name = "S") {
    return "<SYSTEM-SIGNAL><SHORT-NAME>" + name + "</SHORT-NAME><" + tag + ">" + value + "</" + tag + "></SYSTEM-SIGNAL>";
}

// The values carry no SHORT-NAME, so nothing but their position tells them apart. That is what the
// reversed array relies on: 1,2,3,4 against 4,3,2,1 has to show 1 to 4 and 2 to 3 place by place,
// not four equal values that moved.
std::string ArrayConstant(const std::vector<std::string>& values) {
    std::string elements;
    // An empty list would leave an empty ELEMENTS element, still well-formed.
    for (const std::string& value : values)
        elements += "<NUMERICAL-VALUE-SPECIFICATION><VALUE>" + value + "</VALUE></NUMERICAL-VALUE-SPECIFICATION>";
    return "<CONSTANT-SPECIFICATION><SHORT-NAME>C</SHORT-NAME><VALUE-SPEC><ARRAY-VALUE-SPECIFICATION><ELEMENTS>" +
           elements + "</ELEMENTS></ARRAY-VALUE-SPECIFICATION></VALUE-SPEC></CONSTANT-SPECIFICATION>";
}

// The arguments arrive as finished XML in the order the caller joins them, so a case swaps two
// arguments just by swapping the operands of its "+".
std::string Operation(const std::string& arguments) {
    return "<CLIENT-SERVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><OPERATIONS><CLIENT-SERVER-OPERATION>"
           "<SHORT-NAME>Op</SHORT-NAME><ARGUMENTS>" +
           arguments + "</ARGUMENTS></CLIENT-SERVER-OPERATION></OPERATIONS></CLIENT-SERVER-INTERFACE>";
}

// Arguments do have short names, yet a swap of a/IN and b/OUT is expected as a changed SHORT-NAME
// and a changed DIRECTION: the position in the argument list outweighs the name. The two
// directions differ so that both changes can be seen.
std::string Argument(const char* name, const char* direction) {
    return std::string("<ARGUMENT-DATA-PROTOTYPE><SHORT-NAME>") + name + "</SHORT-NAME><DIRECTION>" + direction +
           "</DIRECTION></ARGUMENT-DATA-PROTOTYPE>";
}

// There is no SHORT-NAME here, so the reference /If/element is what identifies the entry. With
// A=1, B=2 against B=20, A=10 the expected changes are 1 to 10 and 2 to 20; pairing by position
// would instead report a changed DATA-ELEMENT-REF, which the case lists as absent.
std::string ComSpec(const char* element, const char* init) {
    return std::string("<NONQUEUED-RECEIVER-COM-SPEC><DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/If/") +
           element + "</DATA-ELEMENT-REF><INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>" + init +
           "</VALUE></NUMERICAL-VALUE-SPECIFICATION></INIT-VALUE></NONQUEUED-RECEIVER-COM-SPEC>";
}

// The component and its port are the same on both sides, which leaves the order and content of the
// com specs as the only possible difference.
std::string Swc(const std::string& comSpecs) {
    return "<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME><PORTS><R-PORT-PROTOTYPE>"
           "<SHORT-NAME>R</SHORT-NAME><REQUIRED-COM-SPECS>" +
           comSpecs + "</REQUIRED-COM-SPECS></R-PORT-PROTOTYPE></PORTS></APPLICATION-SW-COMPONENT-TYPE>";
}

// The SDG's direct parent is SDGS, with ADMIN-DATA one level further up. The case with the list
// "ADMIN-DATA/SDG" depends on this: the rule names another parent than the one here, so the
// swapped SD values stay equal, while plain "SDG" makes the same swap a difference.
std::string Sdg(const std::string& content) {
    return "<SYSTEM-SIGNAL><SHORT-NAME>S</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"g\">" + content +
           "</SDG></SDGS></ADMIN-DATA></SYSTEM-SIGNAL>";
}

// Nothing in this element is a short name; the entry is told apart by USE-REF only once a case
// passes the key "SIGNAL-USE=USE-REF". Then a=1, b=2 against b=20, a=10 gives the weights 1 to 10
// and 2 to 20.
std::string Keyed(const char* reference, const char* value) {
    return std::string("<SIGNAL-USE><USE-REF>/") + reference + "</USE-REF><WEIGHT>" + value + "</WEIGHT></SIGNAL-USE>";
}

// Signals S0 to S10, the one named changed with a length of its own.
std::string Signals(int changed) {
    // An index outside 0 to 10 changes nothing, so Signals(-1) is the unchanged side. Against
    // Signals(5), S5 goes from 8 to 99 and the context is S2 to S4 and S6 to S8.
    std::string signals;
    // Eleven signals leave S0, S1, S9 and S10 outside the three siblings on each side of S5, so
    // the case can check that the context ends. With fewer signals the absent checks for S1 and S9
    // could pass without proving anything.
    for (int i = 0; i <= 10; ++i)
        signals += Signal("LENGTH", i == changed ? "99" : "8", "S" + std::to_string(i));
    return signals;
}

// The members have distinct names and no other content, so swapping them shows up purely as two
// changed SHORT-NAME values, x to y and y to x. Members are thus compared by place, as the
// arguments of an operation are.
std::string Struct(const char* first, const char* second) {
    // The std::string around the first literal is needed: "+" between two string literals does not
    // compile, and each later "+" builds on this string.
    return std::string("<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY><SUB-ELEMENTS>") +
           "<IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>" + first + "</SHORT-NAME></IMPLEMENTATION-DATA-TYPE-ELEMENT>" +
           "<IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>" + second + "</SHORT-NAME></IMPLEMENTATION-DATA-TYPE-ELEMENT>" +
           "</SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>";
}

// Two V elements with nothing but their place to distinguish them: 0,1 and 1,0 are different
// polynomials, so the swap has to give two changes instead of equality.
std::string Rational(const char* first, const char* second) {
    return std::string("<COMPU-METHOD><SHORT-NAME>M</SHORT-NAME><COMPU-PHYS-TO-INTERNAL><COMPU-SCALES><COMPU-SCALE>") +
           "<COMPU-RATIONAL-COEFFS><COMPU-NUMERATOR><V>" + first + "</V><V>" + second +
           "</V></COMPU-NUMERATOR></COMPU-RATIONAL-COEFFS></COMPU-SCALE></COMPU-SCALES></COMPU-PHYS-TO-INTERNAL>"
           "</COMPU-METHOD>";
}

// One row of the table, filled by aggregate initialisation in the order of these fields. Rows may
// stop after present; a failing row gives present and absent as {} to reach message. A new field
// belongs at the end with a default, or the existing rows shift.
struct FaultCase {
    // Serves both as the test's name and as part of the temporary file names, so it has to be
    // unique in the table and made of letters and digits.
    const char* name;
    std::string master;
    std::string modified;
    // {} stands for the settings as they are when no option is set.
    cli::DiffSettings settings;
    CompareOutcome outcome;
    // Each entry is searched for as a substring of the result, so it may be part of a line or span
    // several, and its place among the others is not checked.
    std::vector<std::string> present;
    // Texts whose presence would show the wrong pairing or too much context. An entry here is only
    // worth something if its spelling matches what the result would write, since a misspelt one
    // passes unnoticed.
    std::vector<std::string> absent = {};
    // Of a failure: what its message says behind the file's name.
    std::string message = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase. Without it a parameter is printed as a dump of its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Numeric comparison still looks at the tag and the range: 1.10 equals 1.1 in FACTOR but not in
// SW-VERSION, and 1e400, beyond a double, is compared as text. Integers have to be exact:
// 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, hiding the change.
cli::DiffSettings Numeric() {
    cli::DiffSettings settings;
    settings.numeric = true;
    return settings;
}

cli::DiffSettings UseUuid() {
    cli::DiffSettings settings;
    settings.useUuid = true;
    return settings;
}

// A rule is either "@NAME" for an attribute, matched without its prefix as "@schemaLocation" shows
// for xsi:schemaLocation, or a path from the root, whose last step may pick one element by short
// name, as in AR-PACKAGE[Tmp]. The result repeats the rules in ELEMENT-FILTER, separated by a
// space.
cli::DiffSettings Ignoring(std::vector<std::string> rules) {
    cli::DiffSettings settings;
    settings.ignoredTags = std::move(rules);
    return settings;
}

// Unlike the fixed package P that Autosar writes, the name is the caller's, which the path rules
// and the counts by package need.
std::string Package(const char* name, const std::string& elements) {
    return std::string("<AR-PACKAGE><SHORT-NAME>") + name + "</SHORT-NAME><ELEMENTS>" + elements +
           "</ELEMENTS></AR-PACKAGE>";
}

// An AUTOSAR file of these top-level packages.
std::string Packages(const std::string& packages) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">"
           "<AR-PACKAGES>" +
           packages + "</AR-PACKAGES></AUTOSAR>\n";
}

// Takes a list's tag, "SDG", or the tag with its parent in front, "ADMIN-DATA/SDG". The result
// holds exactly this one entry.
cli::DiffSettings Ordered(std::string list) {
    cli::DiffSettings settings;
    settings.orderedLists = {std::move(list)};
    return settings;
}

// The key is written TAG=CHILD: elements of TAG are paired when their CHILD values agree.
cli::DiffSettings Key(std::string key) {
    cli::DiffSettings settings;
    settings.keys = {std::move(key)};
    return settings;
}

// The table is built on the first call and kept for the whole run, so the reference stays valid.
// The hexadecimal rows use the top of the 64-bit range: 0xFFFFFFFFFFFFFFFF is 18446744073709551615
// and must equal it, yet differ from 0xFFFFFFFFFFFFFFFE, though both would round to 2^64 as
// doubles. In the rows that fail, the master is the file at fault, because the expected message
// starts with the master's name.
const std::vector<FaultCase>& Cases() {
    static const std::vector<FaultCase> cases = {
        // Integers exactly, decimals as decimals, versions as text.
        {"IntegersBeyondADoubleDiffer", Autosar(Signal("INIT-VALUE", "9007199254740993")),
         Autosar(Signal("INIT-VALUE", "9007199254740992")), Numeric(), CompareOutcome::kDifferent,
         {"<CHANGED type=\"INIT-VALUE\"><OLD>9007199254740993</OLD><NEW>9007199254740992</NEW></CHANGED>"}},
        {"HexadecimalIntegersOf64BitsDiffer", Autosar(Signal("INIT-VALUE", "0xFFFFFFFFFFFFFFFF")),
         Autosar(Signal("INIT-VALUE", "0xFFFFFFFFFFFFFFFE")), Numeric(), CompareOutcome::kDifferent,
         {"<CHANGED type=\"INIT-VALUE\"><OLD>0xFFFFFFFFFFFFFFFF</OLD><NEW>0xFFFFFFFFFFFFFFFE</NEW></CHANGED>"}},
        {"AHexadecimalIntegerEqualsItsDecimal", Autosar(Signal("INIT-VALUE", "0xFFFFFFFFFFFFFFFF")),
         Autosar(Signal("INIT-VALUE", "18446744073709551615")), Numeric(), CompareOutcome::kEqual, {"<NO_CHANGES/>"}},
        {"DecimalsCompareAsDecimals", Autosar(Signal("FACTOR", "1.10")), Autosar(Signal("FACTOR", "1.1")), Numeric(),
         CompareOutcome::kEqual, {"<NO_CHANGES/>"}},
        {"VersionsAreNoNumbers", Autosar(Signal("SW-VERSION", "1.10")), Autosar(Signal("SW-VERSION", "1.1")), Numeric(),
         CompareOutcome::kDifferent, {"<CHANGED type=\"SW-VERSION\"><OLD>1.10</OLD><NEW>1.1</NEW></CHANGED>"}},
        {"ANumberOutOfRangeComparesAsText", Autosar(Signal("INIT-VALUE", "1e400")), Autosar(Signal("INIT-VALUE", "0")),
         Numeric(), CompareOutcome::kDifferent, {"<CHANGED type=\"INIT-VALUE\"><OLD>1e400</OLD><NEW>0</NEW></CHANGED>"}},
        // A UUID pairs one tag only.
        {"AUuidPairsOnlyElementsOfOneTag",
         Autosar("<SENDER-RECEIVER-INTERFACE UUID=\"u1\"><SHORT-NAME>I</SHORT-NAME></SENDER-RECEIVER-INTERFACE>"),
         Autosar("<CLIENT-SERVER-INTERFACE UUID=\"u1\"><SHORT-NAME>I</SHORT-NAME></CLIENT-SERVER-INTERFACE>"), UseUuid(),
         CompareOutcome::kDifferent,
         {"<REMOVED type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"I\"",
          "<ADDED type=\"CLIENT-SERVER-INTERFACE\" short-name=\"I\""},
         {"<CHANGED type=\"CLIENT-SERVER-INTERFACE\""}},
        {"AUuidPairsARenamedElementOfItsTag",
         Autosar("<CLIENT-SERVER-INTERFACE UUID=\"u1\"><SHORT-NAME>I</SHORT-NAME></CLIENT-SERVER-INTERFACE>"),
         Autosar("<CLIENT-SERVER-INTERFACE UUID=\"u1\"><SHORT-NAME>J</SHORT-NAME></CLIENT-SERVER-INTERFACE>"), UseUuid(),
         CompareOutcome::kDifferent, {"<CHANGED type=\"SHORT-NAME\"><OLD>I</OLD><NEW>J</NEW></CHANGED>"}},
        // Order that carries meaning.
        {"AnArrayConstantReversedDiffers", Autosar(ArrayConstant({"1", "2", "3", "4"})),
         Autosar(ArrayConstant({"4", "3", "2", "1"})), {}, CompareOutcome::kDifferent,
         {"<CHANGED type=\"VALUE\"><OLD>1</OLD><NEW>4</NEW></CHANGED>",
          "<CHANGED type=\"VALUE\"><OLD>2</OLD><NEW>3</NEW></CHANGED>",
          "<CHANGED type=\"VALUE\"><OLD>4</OLD><NEW>1</NEW></CHANGED>"}},
        {"AnArrayElementOfAnotherKindIsRemovedAndAdded", Autosar(ArrayConstant({"1"})),
         Autosar("<CONSTANT-SPECIFICATION><SHORT-NAME>C</SHORT-NAME><VALUE-SPEC><ARRAY-VALUE-SPECIFICATION><ELEMENTS>"
                 "<TEXT-VALUE-SPECIFICATION><VALUE>1</VALUE></TEXT-VALUE-SPECIFICATION>"
                 "</ELEMENTS></ARRAY-VALUE-SPECIFICATION></VALUE-SPEC></CONSTANT-SPECIFICATION>"),
         {}, CompareOutcome::kDifferent,
         {"<REMOVED type=\"NUMERICAL-VALUE-SPECIFICATION\">", "<ADDED type=\"TEXT-VALUE-SPECIFICATION\">"}},
        {"SwappedOperationArgumentsDiffer", Autosar(Operation(Argument("a", "IN") + Argument("b", "OUT"))),
         Autosar(Operation(Argument("b", "OUT") + Argument("a", "IN"))), {}, CompareOutcome::kDifferent,
         {"<CHANGED type=\"SHORT-NAME\"><OLD>a</OLD><NEW>b</NEW></CHANGED>",
          "<CHANGED type=\"DIRECTION\"><OLD>IN</OLD><NEW>OUT</NEW></CHANGED>"}},
        {"SwappedStructureMembersDiffer", Autosar(Struct("x", "y")), Autosar(Struct("y", "x")), {},
         CompareOutcome::kDifferent,
         {"<CHANGED type=\"SHORT-NAME\"><OLD>x</OLD><NEW>y</NEW></CHANGED>",
          "<CHANGED type=\"SHORT-NAME\"><OLD>y</OLD><NEW>x</NEW></CHANGED>"}},
        {"SwappedCoefficientsDiffer", Autosar(Rational("0", "1")), Autosar(Rational("1", "0")), {},
         CompareOutcome::kDifferent,
         {"<CHANGED type=\"V\"><OLD>0</OLD><NEW>1</NEW></CHANGED>", "<CHANGED type=\"V\"><OLD>1</OLD><NEW>0</NEW></CHANGED>"}},
        {"SwappedComSpecsPairByTheirDataElement", Autosar(Swc(ComSpec("A", "1") + ComSpec("B", "2"))),
         Autosar(Swc(ComSpec("B", "20") + ComSpec("A", "10"))), {}, CompareOutcome::kDifferent,
         {"<CHANGED type=\"VALUE\"><OLD>1</OLD><NEW>10</NEW></CHANGED>",
          "<CHANGED type=\"VALUE\"><OLD>2</OLD><NEW>20</NEW></CHANGED>"},
         {"<CHANGED type=\"DATA-ELEMENT-REF\""}},
        {"SwappedComSpecsAloneAreEqual", Autosar(Swc(ComSpec("A", "1") + ComSpec("B", "2"))),
         Autosar(Swc(ComSpec("B", "2") + ComSpec("A", "1"))), {}, CompareOutcome::kEqual, {"<NO_CHANGES/>"}},
        {"ReorderedUnorderedListsAreEqual", Autosar(Sdg("<SD>1</SD><SD>2</SD>")), Autosar(Sdg("<SD>2</SD><SD>1</SD>")),
         {}, CompareOutcome::kEqual, {"<NO_CHANGES/>"}},
        {"OrderedAddsAList", Autosar(Sdg("<SD>1</SD><SD>2</SD>")), Autosar(Sdg("<SD>2</SD><SD>1</SD>")),
         Ordered("SDG"), CompareOutcome::kDifferent,
         {"<CHANGED type=\"SD\"><OLD>1</OLD><NEW>2</NEW></CHANGED>",
          "<CHANGED type=\"SD\"><OLD>2</OLD><NEW>1</NEW></CHANGED>"}},
        {"OrderedInsideAParentOnly", Autosar(Sdg("<SD>1</SD><SD>2</SD>")), Autosar(Sdg("<SD>2</SD><SD>1</SD>")),
         Ordered("ADMIN-DATA/SDG"), CompareOutcome::kEqual, {"<NO_CHANGES/>"}},
        // The context of a change is a few equal siblings each side.
        {"ContextIsThreeEqualSiblingsEachSide", Autosar(Signals(-1)), Autosar(Signals(5)), {},
         CompareOutcome::kDifferent,
         {"<EQUAL type=\"SYSTEM-SIGNAL\" short-name=\"S2\"", "<EQUAL type=\"SYSTEM-SIGNAL\" short-name=\"S4\"",
          "<CHANGED type=\"LENGTH\"><OLD>8</OLD><NEW>99</NEW></CHANGED>",
          "<EQUAL type=\"SYSTEM-SIGNAL\" short-name=\"S6\"", "<EQUAL type=\"SYSTEM-SIGNAL\" short-name=\"S8\""},
         {"short-name=\"S1\"", "short-name=\"S9\""}},
        // Attributes and paths left out.
        {"IgnoredAttributesChangeNothing",
         Autosar("<SYSTEM-SIGNAL UUID=\"a\" T=\"2026-01-01\"><SHORT-NAME>S</SHORT-NAME></SYSTEM-SIGNAL>"),
         Autosar("<SYSTEM-SIGNAL UUID=\"b\" T=\"2026-12-31\"><SHORT-NAME>S</SHORT-NAME></SYSTEM-SIGNAL>"),
         Ignoring({"@UUID", "@T"}), CompareOutcome::kEqual,
         {"<ELEMENT-FILTER>@UUID @T</ELEMENT-FILTER>", "<NO_CHANGES/>"}},
        {"AnAttributeNotIgnoredStillCounts",
         Autosar("<SYSTEM-SIGNAL UUID=\"a\" T=\"1\"><SHORT-NAME>S</SHORT-NAME></SYSTEM-SIGNAL>"),
         Autosar("<SYSTEM-SIGNAL UUID=\"b\" T=\"2\"><SHORT-NAME>S</SHORT-NAME></SYSTEM-SIGNAL>"), Ignoring({"@UUID"}),
         CompareOutcome::kDifferent, {"<CHANGED type=\"T\" node-type=\"ATTRIBUTE\"><OLD>1</OLD><NEW>2</NEW></CHANGED>"},
         {"type=\"UUID\""}},
        {"AnIgnoredPathIsLeftOut",
         Packages(Package("Tmp", Signal("LENGTH", "1")) + Package("Keep", Signal("LENGTH", "1"))),
         Packages(Package("Tmp", Signal("LENGTH", "2")) + Package("Keep", Signal("LENGTH", "3"))),
         Ignoring({"/AUTOSAR/AR-PACKAGES/AR-PACKAGE[Tmp]"}), CompareOutcome::kDifferent,
         {"<CHANGED type=\"AR-PACKAGE\" short-name=\"Keep\"", "<OLD>1</OLD><NEW>3</NEW>",
          "<ELEMENT-FILTER>/AUTOSAR/AR-PACKAGES/AR-PACKAGE[Tmp]</ELEMENT-FILTER>"},
         {"short-name=\"Tmp\""}},
        {"APathWithoutAShortNameLeavesOutEveryElementThere",
         Packages(Package("A", Signal("LENGTH", "1")) + Package("B", Signal("LENGTH", "1"))),
         Packages(Package("A", Signal("LENGTH", "2")) + Package("B", Signal("LENGTH", "3"))),
         Ignoring({"/AUTOSAR/AR-PACKAGES/AR-PACKAGE/ELEMENTS/SYSTEM-SIGNAL"}), CompareOutcome::kEqual,
         {"<NO_CHANGES/>"}},
        // The schema's release.
        {"ARootsSchemaLocationIsOneAttribute",
         Autosar("", " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\""),
         Autosar("", " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\""),
         {}, CompareOutcome::kDifferent,
         {"  <CHANGED type=\"AUTOSAR\">\n    <CHANGED type=\"schemaLocation\" node-type=\"ATTRIBUTE\"><OLD>http://autosar.org/schema/r4.0 "
          "AUTOSAR_4-3-0.xsd</OLD><NEW>http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd</NEW></CHANGED>\n"}},
        {"AnIgnoredSchemaLocationChangesNothing",
         Autosar("", " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\""),
         Autosar("", " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\""),
         Ignoring({"@schemaLocation"}), CompareOutcome::kEqual, {"<NO_CHANGES/>"}},
        // Files a namespace-aware reader refuses, and files in another
        // encoding, named by it.
        {"AnUndeclaredPrefixIsAnError", Autosar("<p:SYSTEM-SIGNAL><SHORT-NAME>S</SHORT-NAME></p:SYSTEM-SIGNAL>"),
         Autosar(""), {}, CompareOutcome::kFailed, {}, {},
         ":4: not well-formed: the namespace prefix \"p\" without a declaration"},
        {"AUtf16FileIsNamedByItsEncoding", std::string("\xFF\xFE<\0A\0U\0T\0O\0S\0A\0R\0/\0>\0", 20), Autosar(""), {},
         CompareOutcome::kFailed, {}, {}, ":1: not well-formed: the encoding UTF-16LE, where only UTF-8 is read"},
        {"ALatin1FileIsNamedByItsEncoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<AUTOSAR><X>\xE9</X></AUTOSAR>\n", Autosar(""), {},
         CompareOutcome::kFailed, {}, {},
         ":1: not well-formed: the encoding \"ISO-8859-1\", where only UTF-8 is read"},
        {"KeyAddsAKey", Autosar(Keyed("a", "1") + Keyed("b", "2")), Autosar(Keyed("b", "20") + Keyed("a", "10")),
         Key("SIGNAL-USE=USE-REF"), CompareOutcome::kDifferent,
         {"<CHANGED type=\"WEIGHT\"><OLD>1</OLD><NEW>10</NEW></CHANGED>",
          "<CHANGED type=\"WEIGHT\"><OLD>2</OLD><NEW>20</NEW></CHANGED>"},
         {"<CHANGED type=\"USE-REF\""}},
    };
    return cases;
}

// The two texts compared as files named after name, and the result.
struct Compared {
    // Holds the outcome, the message of a failure and the counts that StatText prints.
    compare::CompareReport report;
    // The blocks handed to the callback, joined in the order they came.
    std::string result;
    // The master's file name.
    std::string master;
};

// Each text goes through a real file, since CompareFiles takes paths. The files exist only during
// the call; everything a test checks afterwards is in the returned value.
Compared CompareTexts(const std::string& name, const std::string& master, const std::string& modified,
                      const cli::DiffSettings& settings) {
    // The folder is shared by all tests, so the name is what keeps their files apart. Two tests
    // using the same name could overwrite each other's files when run at the same time.
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path masterFile = folder / ("diff-" + name + "-master.arxml");
    const std::filesystem::path modifiedFile = folder / ("diff-" + name + "-modified.arxml");
    // Binary mode keeps the bytes as given, which the UTF-16 and Latin-1 texts need and which
    // stops Windows from turning "\n" into "\r\n". The stream is a temporary, destroyed at the end
    // of the statement, so the file is flushed and closed before the comparison opens it.
    std::ofstream(masterFile, std::ios::binary) << master;
    std::ofstream(modifiedFile, std::ios::binary) << modified;
    Compared compared;
    // The same string as is passed to CompareFiles below, so that a test can expect a message to
    // begin with it exactly.
    compared.master = masterFile.string();
    compared.report = compare::CompareFiles(masterFile.string(), modifiedFile.string(), cli::CompareOptionsOf(settings),
                                            [&compared](std::string_view block) {
                                                // Appending copies the text, so the view need not
                                                // outlive the callback.
                                                compared.result.append(block);
                                                return true;
                                            });
    std::filesystem::remove(masterFile);
    std::filesystem::remove(modifiedFile);
    return compared;
}

class DiffFaultTest : public testing::TestWithParam<FaultCase> {};

// The checks are EXPECT, not ASSERT, so one run shows a wrong outcome together with each missing
// or unwanted text, and the whole result beside it.
TEST_P(DiffFaultTest, ShowsWhatChanged) {
    const FaultCase& c = GetParam();
    const Compared compared = CompareTexts(c.name, c.master, c.modified, c.settings);
    const std::string& result = compared.result;
    EXPECT_EQ(compared.report.outcome, c.outcome) << compared.report.message << "\n" << result;
    // A failure's message is compared whole: the master's path followed by the row's text, such as
    // ":4: not well-formed: ...". Rows that do not expect a failure leave their message unchecked.
    if (c.outcome == CompareOutcome::kFailed) EXPECT_EQ(compared.report.message, compared.master + c.message);
    for (const std::string& line : c.present) EXPECT_NE(result.find(line), std::string::npos) << line << "\n" << result;
    for (const std::string& line : c.absent) EXPECT_EQ(result.find(line), std::string::npos) << line << "\n" << result;
}

// One changed value among very many equal ones in one container: the
// result stays smaller than the two files.
TEST(DiffContextTest, AResultIsNeverLargerThanBothFiles) {
    // i % 10 keeps each value to one digit, so each element is 3 + 1 + 4 = 8 bytes and the offset
    // of any value can be computed. The 20000 values make 160000 bytes per file.
    std::string values;
    // Eight bytes a value: the 3751st value's digit changes.
    for (int i = 0; i < 20000; ++i) values += "<V>" + std::to_string(i % 10) + "</V>";
    // The master has to be built first, because replace in the next statement alters values
    // itself.
    const std::string master = Autosar("<X><SW-VALUES-PHYS>" + values + "</SW-VALUES-PHYS></X>");
    // 8 * 3750 skips 3750 whole elements and + 3 skips "<V>", which lands on the digit. It was
    // 3750 % 10 = 0 and becomes 7, so the files differ in a single byte.
    const std::string modified = Autosar("<X><SW-VALUES-PHYS>" + values.replace(8 * 3750 + 3, 1, "7") + "</SW-VALUES-PHYS></X>");
    const Compared compared = CompareTexts("context", master, modified, {});
    EXPECT_EQ(compared.report.outcome, CompareOutcome::kDifferent) << compared.report.message;
    // The two files come to a little over 320000 bytes. Even a bare <EQUAL type="V"/> is 17 bytes,
    // so listing each of the 19999 equal values would take about 340000 and break the limit.
    EXPECT_LT(compared.result.size(), master.size() + modified.size());
    // Guards the size check, which an empty result would also pass.
    EXPECT_NE(compared.result.find("<CHANGED type=\"V\">"), std::string::npos) << compared.result;
}

// --stat: an added or removed element counts once, a changed one where its
// own value changed; by tag and by the package below AR-PACKAGES.
TEST(DiffStatTest, CountsByTagAndByPackage) {
    // Three packages, one for each kind of count: in A the signal's length goes from 1 to 2, in B
    // the signal Old gives way to New, and C is new as a whole.
    const Compared compared = CompareTexts(
        "stat", Packages(Package("A", Signal("LENGTH", "1")) + Package("B", Signal("LENGTH", "1", "Old"))),
        Packages(Package("A", Signal("LENGTH", "2")) + Package("B", Signal("LENGTH", "1", "New")) +
                 Package("C", Signal("LENGTH", "1"))),
        {});
    // C counts once, as an added AR-PACKAGE, and the signal inside it adds nothing. New is the
    // second addition, Old the removal. In A only LENGTH counts as changed, not the signal or
    // package around it. Both tables therefore add up to the same last line: 2 added, 1 removed, 1
    // changed. The text is compared exactly, column widths and row order included.
    EXPECT_EQ(cli::StatText(compared.report.counts),
              "   added  removed  changed  tag\n"
              "       1        0        0  AR-PACKAGE\n"
              "       0        0        1  LENGTH\n"
              "       1        1        0  SYSTEM-SIGNAL\n"
              "\n"
              "   added  removed  changed  package\n"
              "       0        0        1  A\n"
              "       1        1        0  B\n"
              "       1        0        0  C\n"
              "\n"
              "2 added, 1 removed, 1 changed\n");
}

// The function at the end names each test after its row instead of by its index, so a single case
// can be picked with a filter and keeps its name when rows are inserted. GoogleTest refuses
// duplicate names.
INSTANTIATE_TEST_SUITE_P(Pairs, DiffFaultTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel
