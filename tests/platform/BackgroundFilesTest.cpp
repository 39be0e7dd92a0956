/*
 * Checks that saves made in the background keep their order, are visible to reads asked for after
 * them, and are reported in the log when they fail.
 */
#include "platform/BackgroundFiles.hpp"

#include "../support/TempDir.hpp"
#include "platform/Error.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::BackgroundFiles;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Fails every write of a file whose name holds "broken".
class BrokenDisk : public BackgroundFiles {
public:
    using BackgroundFiles::BackgroundFiles;
    // Finish has to run while this class still exists: once its destructor is over, a virtual call
    // to WriteFile reaches the base version and the saves still waiting would no longer fail.
    ~BrokenDisk() override { Finish(); }

protected:
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (path.find("broken") != std::string::npos) {
            throw platform::Error(path + ": cannot write: no space left on device");
        }
        BackgroundFiles::WriteFile(path, bytes);
    }
};

TEST(BackgroundFiles, ReadsSeeEverySaveAskedForBeforeThemInOrder) {
    rpstest::TempDir dir;
    platform::CapturingLog log;
    BackgroundFiles files(dir.path(), log);
    const std::string a = dir / "a.dat";
    const std::string b = dir / "b.dat";
    EXPECT_FALSE(files.Exists(a));
    for (int i = 0; i < 10; ++i) {
        files.ReplaceAtomically(a, Bytes("a" + std::to_string(i)));
        files.ReplaceAtomically(b, Bytes("b" + std::to_string(i)));
    }
    EXPECT_TRUE(files.Exists(b));
    // Ten saves of each file alternate, so only the last of each, number 9, may be seen.
    EXPECT_EQ(files.ReadAll(a, 64), Bytes("a9"));
    EXPECT_EQ(files.ReadAll(b, 64), Bytes("b9"));
    files.ReplaceAtomically(a, Bytes("last"));
    EXPECT_EQ(files.KeepAside(a), a + ".damaged");
    EXPECT_EQ(files.ReadAll(a + ".damaged", 64), Bytes("last"));
    EXPECT_TRUE(log.lines.empty());
}

TEST(BackgroundFiles, AFailedSaveIsOneLineAndKeepsThePreviousFile) {
    rpstest::TempDir dir;
    platform::CapturingLog log;
    const std::string file = dir / "broken.dat";
    {
        // Written through plain Files, since BrokenDisk would refuse this name.
        platform::Files plain(dir.path());
        plain.ReplaceAtomically(file, Bytes("before"));
    }
    {
        BrokenDisk files(dir.path(), log);
        files.ReplaceAtomically(file, Bytes("after"));
        // Waits for the save, so that its log line is there to be counted.
        files.Finish();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0],
                  "error: " + file +
                      ".new: cannot write: no space left on device; the previous file "
                      "is kept");
        EXPECT_EQ(files.ReadAll(file, 64), Bytes("before"));
        // One still waiting at the end is finished, and reported, before the files go.
        files.ReplaceAtomically(file, Bytes("again"));
    }
    // The second line comes from the destructor's Finish; log is declared outside the block and so
    // outlives files.
    EXPECT_EQ(log.lines.size(), 2u);
}

} // namespace
