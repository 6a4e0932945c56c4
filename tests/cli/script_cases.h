// The reviewed tessel run scripts in tests/scripts/, with their exit codes:
// every way of hosting the control must print what their .expected files hold.
#pragma once

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace tessel::test {

struct ScriptCase {
    const char* name;
    int exitCode;
};

inline void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

inline constexpr ScriptCase kScriptCases[] = {
    {"methods", 0},      {"session", 0},    {"errors", 2},     {"window", 0},       {"events", 0},
    {"input_scroll", 0}, {"input_keys", 0}, {"input_keys_session", 0}, {"input_mouse", 0}, {"events_fired", 0}, {"groups", 0},
};

inline std::string ScriptsFolder() { return std::string(TESSEL_SOURCE_DIR) + "/tests/scripts"; }

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace tessel::test
