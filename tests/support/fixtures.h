// Test helpers: fixture files, scratch files and the platform under test.
#pragma once

#include <string>
#include <string_view>

namespace tessel::test {

// The path of a file in tests/fixtures.
std::string FixturePath(std::string_view name);

// Writes text to a fresh scratch file and returns its path.
std::string WriteScratchFile(std::string_view name, std::string_view text);

// True under Wine, whose MSXML reports errors without reason or position.
bool RunningUnderWine();

}  // namespace tessel::test
