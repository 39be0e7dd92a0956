/*
 * Checks that MemoryFiles reads through to a folder on disk while saves and moves aside stay in
 * memory. Each test uses one MemoryFiles for a whole session and then looks at the real folder
 * with the standard library to see that it is unchanged.
 */
#include "platform/MemoryFiles.hpp"

#include "../support/TempDir.hpp"
#include "platform/Error.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::MemoryFiles;
using rpstest::TempDir;

// Makes a copy, unlike a span, so the result can be compared directly with what ReadAll returns.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(MemoryFiles, ReadsWhatTheFolderHoldsAndKeepsEverySaveInMemoryOnly) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(dir / "old.dat") << "from disk";
    MemoryFiles files(dir.path());
    EXPECT_TRUE(files.Exists(dir / "old.dat"));
    EXPECT_EQ(files.ReadAll(dir / "old.dat", 100), Bytes("from disk"));

    files.ReplaceAtomically(dir / "old.dat", Bytes("played"));
    files.ReplaceAtomically(dir / "sub/new.dat", Bytes("new"));
    EXPECT_EQ(files.ReadAll(dir / "old.dat", 100), Bytes("played"));
    EXPECT_TRUE(files.Exists(dir / "sub/new.dat"));
    EXPECT_EQ(files.ReadAll(dir / "sub/new.dat", 100), Bytes("new"));
    // The bound counts for saves held in memory too: "new" has 3 bytes and only 2 are allowed.
    EXPECT_THROW(files.ReadAll(dir / "sub/new.dat", 2), platform::Error);

    // The disk is as it was.
    std::ifstream old(dir / "old.dat");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "from disk");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sub"));
}

TEST(MemoryFiles, AFileMovedAsideIsGoneForTheSessionAndStaysOnDisk) {
    TempDir dir;
    std::ofstream(dir / "damaged.dat") << "garbage";
    MemoryFiles files(dir.path());
    // Nothing is renamed on disk, so the path returned is the original one.
    EXPECT_EQ(files.KeepAside(dir / "damaged.dat"), dir / "damaged.dat");
    EXPECT_FALSE(files.Exists(dir / "damaged.dat"));
    EXPECT_THROW(files.ReadAll(dir / "damaged.dat", 100), platform::Error);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "damaged.dat"));
    // A new save brings the name back after it was moved aside.
    files.ReplaceAtomically(dir / "damaged.dat", Bytes("fresh"));
    EXPECT_EQ(files.ReadAll(dir / "damaged.dat", 100), Bytes("fresh"));
}

TEST(MemoryFiles, AMissingFolderReadsAsEmptyAndIsNeverMade) {
    TempDir dir;
    const auto folder = dir.path() / "no" / "such";
    MemoryFiles files(folder);
    EXPECT_FALSE(files.Exists((folder / "a.dat").string()));
    files.ReplaceAtomically((folder / "a.dat").string(), Bytes("x"));
    EXPECT_TRUE(files.Exists((folder / "a.dat").string()));
    // Looks at the upper of the two missing levels, so making either of them would fail.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

} // namespace
