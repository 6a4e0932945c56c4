// The scanner refuses what is not well-formed with the line of the fault,
// and hands on texts resolved as an XML parser would.
#include <gtest/gtest.h>

#include <string>

#include "compare/xml_scanner.h"

namespace tessel::compare {
namespace {

// Writes every event as a line: "<name a=v>", "text", "</>".
class Recorder final : public ScanHandler {
public:
    // The unnamed last argument is ignored. Names are written with their prefix, and namespace
    // declarations are listed like other attributes, as in "<a:A xmlns:a=u v=1&2A z>".
    void StartElement(std::string_view name, std::span<const ScanAttribute> attributes, std::size_t) override {
        events += "<" + std::string(name);
        for (const ScanAttribute& attribute : attributes)
            events += " " + std::string(attribute.name) + "=" + std::string(attribute.value.text);
        events += ">\n";
    }
    // The brackets make blanks at either end visible and show where one call stops: a text handed
    // on in two pieces would read "[x]" and "[y]" on separate lines, not "[xy]".
    void Text(ScanText text) override { events += "[" + std::string(text.text) + "]\n"; }
    // The end carries no name, so an empty element such as <C/> is recorded as "<C>" followed by
    // "</>".
    void EndElement() override { events += "</>\n"; }

    std::string events;
};

// The document is a std::string and not a char pointer because the UTF-16 and UTF-32 cases contain
// zero bytes. Lines count from 1, and the reason is compared as a whole.
struct MalformedCase {
    const char* name;
    std::string document;
    std::size_t line;
    const char* reason;
};

// Only the name is printed, as some documents hold bytes that are not readable text.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedTest : public testing::TestWithParam<MalformedCase> {};

// The recorder is here because ScanXml needs a handler. What it gathered before the fault is not
// checked.
TEST_P(MalformedTest, IsRefusedWithItsLine) {
    const MalformedCase& c = GetParam();
    Recorder recorder;
    const std::optional<ScanError> error = ScanXml(c.document, recorder);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, MalformedTest,
    testing::Values(
        MalformedCase{"wrong_end_tag", "<A>\n<B>\n</C>\n</A>", 3, "the end tag \"C\" where \"B\" ends"},
        MalformedCase{"unclosed", "<A>\n<B></B>\n", 3, "the end of the file inside \"A\""},
        MalformedCase{"doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE A [<!ENTITY x \"y\">]>\n<A/>", 2,
                      "a document type declaration, which is not accepted"},
        MalformedCase{"undefined_entity", "<A>\n&nbsp;</A>", 2, "an undefined entity \"&nbsp;\""},
        MalformedCase{"twice", "<A>\n<B x=\"1\" x=\"2\"/></A>", 2, "the attribute \"x\" twice"},
        MalformedCase{"unquoted", "<A x=1/>", 1, "expected a quoted attribute value"},
        MalformedCase{"lt_in_value", "<A x=\"<\"/>", 1, "\"<\" in an attribute value"},
        MalformedCase{"second_root", "<A/>\n<B/>", 2, "a second document element"},
        MalformedCase{"text_outside", "<A/>\nx", 2, "text after the document element"},
        MalformedCase{"empty", "", 1, "no document element"},
        MalformedCase{"bad_utf8", "<A>\n\xC3\x28</A>", 2, "a byte that is not valid UTF-8"},
        MalformedCase{"control", "<A>\x01</A>", 1, "a control character that XML does not allow"},
        MalformedCase{"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A/>", 1,
                      "the encoding \"ISO-8859-1\", where only UTF-8 is read"},
        MalformedCase{"char_ref_zero", "<A>&#0;</A>", 1,
                      "a character reference to a character that XML does not allow"},
        MalformedCase{"cdata_unclosed", "<A><![CDATA[x</A>", 1, "a CDATA section that never ends"},
        MalformedCase{"comment_unclosed", "<A><!-- x</A>", 1, "a comment that never ends"},
        // Files in another encoding are named by it, not by their first byte.
        MalformedCase{"latin1_with_its_bytes", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<A>\xE9</A>", 1,
                      "the encoding \"ISO-8859-1\", where only UTF-8 is read"},
        MalformedCase{"utf16le_with_bom", std::string("\xFF\xFE<\0A\0/\0>\0", 10), 1,
                      "the encoding UTF-16LE, where only UTF-8 is read"},
        MalformedCase{"utf16be_declared", std::string("\0<\0?\0x\0m\0l\0 ", 12), 1,
                      "the encoding UTF-16BE, where only UTF-8 is read"},
        MalformedCase{"utf16le_declared", std::string("<\0?\0x\0m\0l\0 \0", 12), 1,
                      "the encoding UTF-16LE, where only UTF-8 is read"},
        MalformedCase{"utf32le", std::string("\xFF\xFE\0\0<\0\0\0", 8), 1,
                      "the encoding UTF-32LE, where only UTF-8 is read"},
        // Namespaces as any namespace-aware reader reads them.
        MalformedCase{"undeclared_element_prefix", "<A>\n<p:B/></A>", 2,
                      "the namespace prefix \"p\" without a declaration"},
        MalformedCase{"undeclared_attribute_prefix", "<A xmlns:q=\"u\">\n<B p:x=\"1\" q:y=\"2\"/></A>", 2,
                      "the namespace prefix \"p\" without a declaration"},
        MalformedCase{"prefix_out_of_scope", "<A><B xmlns:p=\"u\"/>\n<p:C/></A>", 2,
                      "the namespace prefix \"p\" without a declaration"},
        MalformedCase{"prefix_of_an_empty_element_out_of_scope", "<A><p:B xmlns:p=\"u\"/>\n<p:C/></A>", 2,
                      "the namespace prefix \"p\" without a declaration"},
        MalformedCase{"empty_prefix_declaration", "<A xmlns:p=\"\"/>", 1,
                      "the namespace prefix \"p\" declared empty"},
        MalformedCase{"two_colons", "<a:b:C xmlns:a=\"u\"/>", 1,
                      "the name \"a:b:C\", which is no prefix and local name"},
        MalformedCase{"empty_local_name", "<A xmlns:a=\"u\" a:=\"1\"/>", 1,
                      "the name \"a:\", which is no prefix and local name"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// The byte order mark, the XML declaration, the comments and the processing instruction leave no
// events. In the attribute, &#x41; becomes "A" and the tab a blank. In the text, the CRLF becomes
// a single line feed, and neither the CDATA section nor the comment behind it splits the text, so
// B gets one Text event.
TEST(ScannerTest, ResolvesReferencesCdataAndLineEnds) {
    Recorder recorder;
    const std::string document =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- c --><?pi x?>"
        "<a:A xmlns:a=\"u\" v=\"1&amp;2&#x41;\tz\"><B>x &lt;y&gt;\r\nz<![CDATA[<&>]]><!-- c -->w</B><C/></a:A>";
    ASSERT_FALSE(ScanXml(document, recorder).has_value());
    EXPECT_EQ(recorder.events, "<a:A xmlns:a=u v=1&2A z>\n<B>\n[x <y>\nz<&>w]\n</>\n<C>\n</>\n</>\n");
}

// The declaration on A reaches p:B, its attribute and p:C a level further down. On D, q is
// declared and used in the same tag, so declarations must count before the attribute names are
// resolved. The prefix xml needs no declaration.
TEST(ScannerTest, DeclaredPrefixesAndTheXmlPrefixAreRead) {
    Recorder recorder;
    const std::string document = "<A xmlns:p=\"u\" xml:lang=\"en\"><p:B p:x=\"1\"><p:C/></p:B><D xmlns:q=\"v\" q:y=\"2\"/></A>";
    EXPECT_FALSE(ScanXml(document, recorder).has_value());
}

// Coming back without an error is the whole check. A scanner that called itself once for each
// level could run out of stack here, which would end the test program and not just fail the
// expectation. The recorder adds no depth of its own, as it writes into one flat string.
TEST(ScannerTest, DeepNestingNeedsNoStackOfCalls) {
    const int depth = 30000;
    std::string document;
    for (int i = 0; i < depth; ++i) document += "<E>";
    for (int i = 0; i < depth; ++i) document += "</E>";
    Recorder recorder;
    EXPECT_FALSE(ScanXml(document, recorder).has_value());
}

}  // namespace
}  // namespace tessel::compare
