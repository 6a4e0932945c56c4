/*
 * Supplies result documents as text and, for nesting the parser would refuse, as ready-made items.
 * The body builders and the two component constants give only the inner elements; ResultDocument
 * wraps them in the XML declaration, the RESULT root and the file headers.
 */
#include "support/result_files.h"

namespace tessel::test {

std::string ResultDocument(std::string_view body, std::string_view configuration) {
    // With the default configuration, the body's first element is the fourth child of RESULT,
    // after MASTER-FILE, MODIFIED-FILE and CONFIGURATION.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RESULT>\n"
                       "<MASTER-FILE file=\"master.arxml\" last-change=\"2026-01-01\"/>\n"
                       "<MODIFIED-FILE file=\"modified.arxml\"/>\n";
    text += configuration;
    text += "\n";
    text += body;
    text += "\n</RESULT>\n";
    return text;
}

std::string DeepChangedBody(int depth) {
    std::string body;
    // A level takes 43 characters, 33 to open and 10 to close, and the innermost element 52 in
    // all. Depth 100 thus needs 4352 of the 5000 reserved.
    body.reserve(static_cast<std::size_t>(depth) * 50);
    for (int i = 0; i < depth; ++i) body += "<CHANGED type=\"X\" short-name=\"E\">";
    body += "<CHANGED type=\"V\"><OLD>1</OLD><NEW>2</NEW></CHANGED>";
    for (int i = 0; i < depth; ++i) body += "</CHANGED>";
    return body;
}

DiffResultItemList DeepItemChain(int depth) {
    DiffResultItemList items;
    items.push_back(std::make_unique<DiffResultItem>());
    // The top item counts on top of depth and gets no tag: a depth of 3 gives four items, three of
    // them tagged "X".
    DiffResultItem* tip = items[0].get();
    tip->SetKind(CHANGED);
    for (int i = 0; i < depth; ++i) {
        // AddChild takes ownership and returns the child, so tip moves one level down without a
        // recursive call.
        tip = &tip->AddChild(std::make_unique<DiffResultItem>());
        tip->SetKind(CHANGED);
        tip->SetTag("X");
    }
    return items;
}

const char* const kOnePortComponent =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\">"
    "<CHANGED type=\"REQUIRED-INTERFACE-TREF\"><OLD>/a</OLD><NEW>/b</NEW></CHANGED>"
    "</CHANGED></CHANGED></CHANGED></CHANGED></CHANGED></CHANGED></CHANGED>";

const char* const kTwoPortComponent =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\"><CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\">"
    "<CHANGED type=\"REQUIRED-INTERFACE-TREF\"><OLD>/a</OLD><NEW>/b</NEW></CHANGED></CHANGED>"
    "<CHANGED type=\"P-PORT-PROTOTYPE\" short-name=\"Pp\">"
    "<CHANGED type=\"PROVIDED-INTERFACE-TREF\"><OLD>/c</OLD><NEW>/d</NEW></CHANGED></CHANGED>"
    "</CHANGED></CHANGED></CHANGED></CHANGED></CHANGED></CHANGED>";

std::string ManyAddedObjectsBody(int count) {
    std::string body = "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\">"
                       "<CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\"><CHANGED type=\"ELEMENTS\">";
    for (int i = 0; i < count; ++i) {
        // Starting at 100000 keeps the names the same length up to 900000 objects, so C100002
        // sorts before C100010 as text too. Each object brings a CATEGORY child, so count objects
        // make twice as many elements below ELEMENTS.
        body += "<ADDED type=\"CONSTANT-SPECIFICATION\" short-name=\"C" + std::to_string(100000 + i) +
                "\"><ADDED type=\"CATEGORY\"><NEW>x</NEW></ADDED></ADDED>";
    }
    return body + "</CHANGED></CHANGED></CHANGED></CHANGED>";
}

}  // namespace tessel::test
