#include "support/result_files.h"

namespace tessel::test {

std::string ResultDocument(std::string_view body, std::string_view configuration) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RESULT>\n"
                       "<MASTER-FILE file=\"master.arxml\" last-change=\"2026-01-01\"/>\n"
                       "<MODIFIED-FILE file=\"modified.arxml\"/>\n";
    text += configuration;
    text += "\n";
    text += body;
    text += "\n</RESULT>\n";
    return text;
}

}  // namespace tessel::test
