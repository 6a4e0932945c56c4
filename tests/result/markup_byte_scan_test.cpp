// The scan of the byte forms jumps between the bytes that matter, through
// masks of 64 bytes at a time; the unit-by-unit scan is its reference. Both
// must refuse the same files at the same places, wherever a file's markup
// falls against the blocks of 64 bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "result/markup_byte_scan.h"
#include "result/markup_check.h"

namespace tessel {
namespace {

using Kind = MarkupFinding::Kind;

// Gives each attribute its own name and a leading space, so the text can follow a tag name
// directly: Attributes(2) is ` a0="v" a1="v"`. With the default value an attribute holds one
// equals sign, so the count asked for is also the number of equals signs outside quotes.
std::string Attributes(std::size_t count, const std::string& value = "v") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"" + value + "\"";
    return text;
}

// Compares every field of the two findings, so a scan that refuses the right file at the wrong
// place fails too. It shows only that the scans agree: a mistake both make passes here, which is
// why FindsWhatTheUnitByUnitScanFinds also states some results outright.
void ExpectSameFinding(const std::string& bytes, const std::string& what) {
    const MarkupFinding fast = CheckMarkup(bytes);
    const MarkupFinding reference = CheckMarkupUnitByUnit(bytes);
    EXPECT_EQ(fast.kind, reference.kind) << what;
    EXPECT_EQ(fast.line, reference.line) << what;
    EXPECT_EQ(fast.column, reference.column) << what;
    EXPECT_EQ(fast.encoding, reference.encoding) << what;
}

// The name appears in failure messages and is also the key by which
// FindsWhatTheUnitByUnitScanFinds picks documents, so it has to stay unique and in step with that
// test's table.
struct Document {
    const char* name;
    std::string bytes;
};

// Markup that the jumps could misread: what hides stops, what closes it,
// and what merely looks as if it did.
std::vector<Document> HardDocuments() {
    // One attribute over the limit and exactly at it. Placed inside a comment, section or
    // instruction, tooMany acts as a tripwire: a scan that leaves the hiding place too early
    // refuses the file there, and one that leaves it too late reports a later place or none.
    const std::string tooMany = "<R" + Attributes(kMaxAttributes + 1) + "/>";
    const std::string asMany = "<R" + Attributes(kMaxAttributes) + "/>";
    return {
        {"AsManyAsAllowed", asMany},
        {"OneTooMany", tooMany},
        {"Comments", "<!-- " + tooMany + " --><!-- - -- ->" + tooMany + "-->" + tooMany},
        {"CommentsThatDoNotClose", "<!---><!-->" + tooMany + "<!--->" + tooMany + "-->" + tooMany},
        {"CdataSections", "<R><![CDATA[" + tooMany + "]]><![CDATA[]>]]]>" + tooMany + "</R>"},
        {"CdataThatDoesNotClose", "<R><![CDATA[]> ] ]>" + tooMany + "]]>" + tooMany + "</R>"},
        {"Instructions", "<?xml version=\"1.0\"?><?pi " + tooMany + "?><?>" + tooMany + "?>" + tooMany},
        {"InstructionsThatDoNotClose", "<?pi ? > " + tooMany + " ?><?" "?>" + tooMany},
        {"Doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY e \"x\">]><R/>"},
        {"DoctypeInHiding", "<!-- <!DOCTYPE R> --><R a='<!DOCTYPE R>'><![CDATA[<!DOCTYPE]]></R><!DOCTYPE R>"},
        {"AlmostDoctype", "<!D><!DOC " + tooMany + "><!DOCTYP>" + tooMany},
        {"Declarations", "<!ELEMENT R " + tooMany + "><!><!x<" + tooMany},
        {"QuotedStops", "<R x=\">\" y='<' z=\"=\"" + Attributes(kMaxAttributes - 2) + "/><R" + Attributes(kMaxAttributes) +
                            " w='> = <'/>" + tooMany},
        {"QuotesInsideValues", "<R a=\"it's\" b='say \"=\"'" + Attributes(kMaxAttributes - 2) + "/>" +
                                   "<R a=\"'\" b='\"'" + Attributes(kMaxAttributes - 1) + "/>"},
        {"QuotesOutsideValues", "<R \"" + Attributes(kMaxAttributes + 1) + "/><R a \"=\"" + Attributes(kMaxAttributes) + ">"},
        {"SpacesAroundEquals", "<R" + std::string([] {
             // The loop runs to kMaxAttributes inclusive, so the tag is one attribute over the
             // limit. Each has white space on both sides of its equals sign and a quoted equals
             // sign as its value, which must not be counted as a second attribute.
             std::string text;
             for (std::size_t i = 0; i <= kMaxAttributes; ++i) text += " a" + std::to_string(i) + " =\n\t '=' ";
             return text;
         }()) + "/>"},
        {"UnquotedValues", "<R a=x=y=" + std::string(2 * kMaxAttributes, '=') + ">"},
        {"EqualsRightAfterTheOpen", "<=" + Attributes(kMaxAttributes) + "/><=" + Attributes(kMaxAttributes - 1) + "/>"},
        {"OpensInARow", "<<<R" + Attributes(kMaxAttributes) + "<R" + Attributes(kMaxAttributes + 1) + ">"},
        {"EmptyMarkup", "<><><>" + tooMany},
        {"EndTags", "</R " + std::string(300, '=') + "></R <" + tooMany.substr(1) + "</R>"},
        {"LongValuesWithStops", "<R a=\"" + std::string(200, '>') + std::string(200, '=') + "\" b='" +
                                    std::string(150, '<') + "'" + Attributes(kMaxAttributes - 2) + "/>"},
        {"StopsFarIntoLongValues", "<R a=\"" + std::string(100, 'x') + ">\"" + Attributes(kMaxAttributes) + "/><R b='" +
                                       std::string(200, 'x') + "<'" + Attributes(kMaxAttributes) + "/>"},
        {"SpacesBeforeQuotedStops", "<R a= '>' b =\n\"<\"" + Attributes(kMaxAttributes - 1) + "/>"},
        {"LongValuesWithoutStops", "<R a=\"" + std::string(500, 'x') + "\"" + Attributes(kMaxAttributes) + "/>"},
        {"TextWithStopsAndQuotes", "<R>a = b > c \"d\" 'e' " + std::string(300, '=') + "</R>" + tooMany},
        {"NonAsciiBytes", "<R \xC3\xBC=\"\xE2\x82\xAC\" \xFF\xFE=\x80" + Attributes(kMaxAttributes - 1) + ">" +
                              "<\xBC" + Attributes(kMaxAttributes + 1) + ">"},
        {"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R \xFC='\xBC\xBD\xBE'>" + tooMany},
        {"ByteOrderMark", "\xEF\xBB\xBF<R>\n  " + tooMany},
        {"LinesAndColumns", "<?xml version=\"1.0\"?>\r\n<R>\r\n  <X a=\"1\"/>\n\r\n <A" + Attributes(200) + ">"},
        {"EndsInAValue", "<R a=\"" + std::string(100, '=')},
        {"EndsInATag", "<R" + Attributes(kMaxAttributes) + " b="},
        {"EndsAfterAnOpen", "<R></R><"},
        {"EndsInAComment", "<R><!-- " + tooMany},
        {"EndsInAKeyword", "<R><![CDA"},
        {"EndsAfterABang", "<R><!"},
    };
}

// Every document with the text before it one byte longer at a time, so that
// each piece of markup meets the end of a block everywhere.
TEST(MarkupByteScan, AgreesWithTheUnitByUnitScanAtEveryAlignment) {
    for (const Document& document : HardDocuments()) {
        // The paddings 0 to 63 put the document's first byte at each offset within a 64-byte
        // block; 64 repeats offset 0 with a full block of spaces ahead of it.
        for (std::size_t padding = 0; padding <= 64; ++padding) {
            // An XML declaration counts only at the very start of a file. Spaces before it would
            // change what the document tests, such as the encoding it declares, so these documents
            // run once, without padding.
            const bool declared = document.bytes.starts_with("<?xml");
            const std::string bytes = declared ? document.bytes : std::string(padding, ' ') + document.bytes;
            ExpectSameFinding(bytes, std::string(document.name) + " after " + std::to_string(padding) + " spaces");
            if (declared) break;
        }
    }
}

TEST(MarkupByteScan, FindsWhatTheUnitByUnitScanFinds) {
    // The kinds follow from counting by hand. In LongValuesWithStops a and b join kMaxAttributes -
    // 2 generated attributes, which is exactly the limit, so nothing is found. The first tag of
    // QuotedStops has x, y and z before the same run, which is one over.
    const struct {
        const char* name;
        Kind kind;
    } expected[] = {
        {"AsManyAsAllowed", Kind::kNone},           {"OneTooMany", Kind::kTooManyAttributes},
        {"Comments", Kind::kTooManyAttributes},     {"DoctypeInHiding", Kind::kDoctype},
        {"QuotedStops", Kind::kTooManyAttributes},  {"LongValuesWithStops", Kind::kNone},
        {"EndsInAValue", Kind::kNone},              {"UnquotedValues", Kind::kTooManyAttributes},
        {"StopsFarIntoLongValues", Kind::kTooManyAttributes},
        {"SpacesBeforeQuotedStops", Kind::kTooManyAttributes},
    };
    // Both inputs have no bytes, but the default view's data pointer is null while the literal's
    // is not.
    EXPECT_EQ(CheckMarkup(std::string_view()).kind, Kind::kNone);
    EXPECT_EQ(CheckMarkup("").kind, Kind::kNone);
    const std::vector<Document> documents = HardDocuments();
    for (const auto& e : expected) {
        for (const Document& document : documents) {
            // Making a std::string of one side compares the text; two const char pointers would be
            // compared by address. A name without a matching document is passed over silently, so
            // the spelling must be that of HardDocuments.
            if (document.name != std::string(e.name)) continue;
            EXPECT_EQ(CheckMarkup(document.bytes).kind, e.kind) << e.name;
            EXPECT_EQ(CheckMarkupUnitByUnit(document.bytes).kind, e.kind) << e.name;
        }
    }
}

// Random documents of the pieces that change the scan's state, long enough
// to cross several blocks, with runs of attributes near the limit; some in
// the forms of pairs, whose scan skips ahead too ("\x81\x5D" is one
// character there).
TEST(MarkupByteScan, AgreesWithTheUnitByUnitScanOnRandomMarkup) {
    const std::vector<std::string> pieces = {
        "<", ">", "=", "\"", "'", " ", "\n", "\r\n", "a", "R", "!", "-", "[", "]", "?", "/", "<!--", "-->", "--",
        "<![CDATA[", "]]>", "<?", "?>", "<!DOCTYPE", "<!D", "=\"", "='", "</R>", "<R ", "\xC3\xBC", "\xFF",
        " x=\"v\"", " y='<>='", std::string(70, ' '), "\x81\x5D",
    };
    // The empty entry stands twice, so about half of the documents declare no encoding and about a
    // quarter declare each of the two pair encodings.
    const std::string declarations[] = {"", "", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
                                        "<?xml version=\"1.0\" encoding=\"GBK\"?>"};
    // The fixed seed gives the same documents on each run with the same standard library, so the
    // number in a failure message finds its document again.
    std::mt19937 random(11);
    for (int document = 0; document < 1500; ++document) {
        std::string bytes = declarations[random() % 4];
        const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 120)(random);
        for (std::size_t i = 0; i < length; ++i) {
            // About one piece in forty is a tag with 90 to 101 attributes. It is left open, so the
            // pieces after it can add further equals signs, close it, or open a quote that
            // swallows what follows.
            if (random() % 40 == 0) {
                bytes += "<R" + Attributes(std::uniform_int_distribution<std::size_t>(90, 101)(random));
            } else {
                bytes += pieces[random() % pieces.size()];
            }
        }
        ExpectSameFinding(bytes, "random document " + std::to_string(document) + ": " + bytes);
        // EXPECT failures do not end a test. Without this return, one fault in the scan could
        // print up to 1500 documents of raw bytes.
        if (testing::Test::HasFailure()) return;
    }
}

// Both ways of classifying a block give the same masks, whatever its bytes.
TEST(MarkupByteClasses, VectorAndPortableClassesAgree) {
    std::mt19937 random(64);
    // Exactly one block: the classifiers get only a pointer and no length, and their masks have
    // one bit for each of 64 bytes.
    std::vector<char> block(64);
    const auto expectSame = [&](const std::string& what) {
        const ByteClasses vector = ClassifyBytes(block.data());
        const ByteClasses portable = ClassifyBytesPortable(block.data());
        EXPECT_EQ(vector.stops, portable.stops) << what;
        EXPECT_EQ(vector.doubleQuotes, portable.doubleQuotes) << what;
        EXPECT_EQ(vector.singleQuotes, portable.singleQuotes) << what;
    };
    for (unsigned value = 0; value < 256; ++value) {
        // The value under test fills positions 0, 3, 6 and so on to 63, and the low bytes of
        // random numbers fill the rest. Each value is thus classified at both ends of the block
        // and among changing neighbours.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % 3 == 0 ? value : random());
        expectSame("byte " + std::to_string(value));
    }
    // Besides the stops and quotes there are near misses: 0x3B and 0x3F lie just outside the run
    // 0x3C to 0x3E that holds `<`, `=` and `>`. 0x80 and 0xFF have the top bit set and are
    // negative where char is signed. The size less one leaves out the literal's closing NUL.
    const char markup[] = "<>=\"' ?!a\x80\xFF\x3B\x3F";
    for (int round = 0; round < 200; ++round) {
        for (char& byte : block) byte = markup[random() % (sizeof markup - 1)];
        expectSame("round " + std::to_string(round));
    }
    // With all 64 bytes a stop, the mask must be full; one put together from narrower parts would
    // show a lost or misplaced part here.
    std::fill(block.begin(), block.end(), '=');
    EXPECT_EQ(ClassifyBytes(block.data()).stops, ~std::uint64_t{0});
    block.assign(64, 'x');
    // Fixes the order of the bits: byte 0 is bit 0 and byte 63 is bit 63. The quote at the end
    // sets its own mask but not stops, which therefore stays 1.
    block[0] = '<';
    block[63] = '"';
    EXPECT_EQ(ClassifyBytes(block.data()).stops, std::uint64_t{1});
    EXPECT_EQ(ClassifyBytes(block.data()).doubleQuotes, std::uint64_t{1} << 63);
}

}  // namespace
}  // namespace tessel
