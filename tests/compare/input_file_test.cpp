// The comparison reads its inputs as the loader reads a result file: what is
// no file on a disk and what is too large are refused before anything is
// read, with the loader's reasons, and nothing is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "compare/compare_files.h"
#include "compare/input_file.h"
#include "support/fixtures.h"

namespace tessel {
namespace {

std::string Pair(const std::string& file) { return std::string(TESSEL_SOURCE_DIR) + "/tests/compare/cases/changed-value/" + file; }

struct RefusedInput {
    std::string name;
    std::string reason;  // what the message says behind "NAME: cannot be read: "
};

// Either file refused, whichever side it is on.
void ExpectRefused(const RefusedInput& input) {
    for (const bool asMaster : {true, false}) {
        const std::string master = asMaster ? input.name : Pair("master.arxml");
        const std::string modified = asMaster ? Pair("modified.arxml") : input.name;
        std::string result;
        const compare::CompareReport report =
            compare::CompareFiles(master, modified, {}, [&result](std::string_view block) {
                result.append(block);
                return true;
            });
        EXPECT_EQ(report.outcome, compare::CompareOutcome::kFailed) << input.name;
        EXPECT_EQ(report.message, input.name + ": cannot be read: " + input.reason);
        EXPECT_EQ(result, "") << input.name;
    }
}

TEST(CompareInputTest, WhatIsNoFileOnADiskIsRefusedUnread) {
    const std::string notOnADisk = "The file is not a file on a disk.";
#ifdef _WIN32
    ExpectRefused({"NUL", notOnADisk});
#else
    const std::string fifo = test::WriteScratchFile("compare-fifo.arxml", "");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer: refused without waiting for one.
    for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/null")})
        ExpectRefused({name, notOnADisk});
    std::remove(fifo.c_str());
#endif
}

TEST(CompareInputTest, MissingFilesAndFoldersAreRefused) {
    ExpectRefused({Pair("no-such-file.arxml"), "The system cannot find the file specified."});
    ExpectRefused({std::string(TESSEL_SOURCE_DIR) + "/tests/compare/cases", "Access is denied."});
}

// A file one byte longer than a comparison takes, with nothing on the disk:
// its size refuses it, before memory for it is asked.
TEST(CompareInputTest, AFileTooLargeIsRefusedBeforeItIsRead) {
    const std::string name = test::WriteScratchFile("compare-too-large.arxml", "");
    std::filesystem::resize_file(std::filesystem::u8path(name), compare::kMaxInputSize + 1);
    ExpectRefused({name, "The file is 2147483648 bytes long; at most 2147483647 bytes can be read."});
    std::filesystem::remove(std::filesystem::u8path(name));
}

TEST(CompareInputTest, AReadFileIsItsBytes) {
    const std::string text("<AUTOSAR>\r\n\0</AUTOSAR>", 22);
    const std::string name = test::WriteScratchFile("compare-input.arxml", text);
    std::string bytes = "left over";
    EXPECT_EQ(compare::ReadInputFile(name, bytes), std::nullopt);
    EXPECT_EQ(bytes, text);
    std::filesystem::remove(std::filesystem::u8path(name));
}

}  // namespace
}  // namespace tessel
