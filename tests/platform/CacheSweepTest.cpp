/*
 * Checks the cache sweep on small files with chosen sizes and ages. An entry belongs to a build by
 * the tag at the end of its name; entries with another tag go, as do old partial files, and then
 * the least lately used ones until the rest fits the bound. Each test compares the counts the
 * sweep returns with what is left in the folder.
 */
#include "platform/CacheSweep.hpp"

#include "../support/TempDir.hpp"

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

using platform::SweepCache;
using rpstest::TempDir;
namespace fs = std::filesystem;

// The tag passed to the sweep as the current one; a name ending in "-" and this tag is an entry to
// keep.
constexpr const char* kTag = "e1cf1eb8";

// A file of `bytes` bytes last used `age` seconds ago.
void Put(const TempDir& dir, const std::string& name, std::size_t bytes, std::time_t age = 0) {
    const fs::path path = dir.path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    const std::time_t when = std::time(nullptr) - age;
    // Access and modification time get the same value, so the age is the same whichever of the two
    // is read.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool Has(const TempDir& dir, const std::string& name) {
    return fs::exists(dir.path() / name);
}

TEST(CacheSweep, RemovesOtherBuildsEntriesAndOldLeftoversAndLeavesEverythingElse) {
    TempDir dir;
    Put(dir, std::string("art/aa-10x10-") + kTag, 100);
    Put(dir, "art/aa-10x10-0badf00d", 100);
    Put(dir, "sounds/UI1-44100-12345678", 300);
    Put(dir, std::string("plan-") + kTag, 10);
    Put(dir, "art/bb-10x10-0badf00d.part-77-1", 50, 2 * 3600);        // cut off long ago
    Put(dir, std::string("art/cc-10x10-") + kTag + ".part-78-2", 50); // being written now
    Put(dir, "notes.txt", 5);
    Put(dir, "art/dd-10x10-xyz12345", 5); // not a tag: not hexadecimal

    // The bound is far above the total, so nothing goes for its size. Removed are 100 + 300 + 50 =
    // 450 bytes; kept are 100 + 10 = 110, as the fresh partial file and the two names that are no
    // entries stay uncounted.
    const auto sweep = SweepCache(dir.path(), kTag, 1 << 20);
    EXPECT_EQ(sweep.removedFiles, 3);
    EXPECT_EQ(sweep.removedBytes, 450U);
    EXPECT_EQ(sweep.keptBytes, 110U);
    EXPECT_TRUE(Has(dir, std::string("art/aa-10x10-") + kTag));
    EXPECT_TRUE(Has(dir, std::string("plan-") + kTag));
    EXPECT_FALSE(Has(dir, "art/aa-10x10-0badf00d"));
    EXPECT_FALSE(Has(dir, "sounds/UI1-44100-12345678"));
    EXPECT_FALSE(Has(dir, "art/bb-10x10-0badf00d.part-77-1"));
    EXPECT_TRUE(Has(dir, std::string("art/cc-10x10-") + kTag + ".part-78-2"));
    EXPECT_TRUE(Has(dir, "notes.txt"));
    EXPECT_TRUE(Has(dir, "art/dd-10x10-xyz12345"));
}

TEST(CacheSweep, OverTheBoundTheEntriesLeastLatelyUsedGoFirst) {
    TempDir dir;
    const std::string tag = std::string("-") + kTag;
    Put(dir, "art/old" + tag, 400, 3 * 86400);
    Put(dir, "art/older" + tag, 400, 9 * 86400);
    Put(dir, "art/new" + tag, 400, 0);
    Put(dir, "sounds/music" + tag, 400, 60);

    // Four entries of 400 make 1600. Without "older" 1200 remain, still over 1000; without "old"
    // 800 remain, and the sweep stops. The second sweep's bound is exactly those 800, and a bound
    // that is just met removes nothing.
    const auto sweep = SweepCache(dir.path(), kTag, 1000);
    EXPECT_EQ(sweep.removedFiles, 2);
    EXPECT_EQ(sweep.keptBytes, 800U);
    EXPECT_FALSE(Has(dir, "art/older" + tag));
    EXPECT_FALSE(Has(dir, "art/old" + tag));
    EXPECT_TRUE(Has(dir, "art/new" + tag));
    EXPECT_TRUE(Has(dir, "sounds/music" + tag));

    // Within the bound nothing of this build goes.
    EXPECT_EQ(SweepCache(dir.path(), kTag, 800).removedFiles, 0);
}

TEST(CacheSweep, AMissingOrEmptyFolderIsNoError) {
    TempDir dir;
    EXPECT_EQ(SweepCache(dir.path() / "missing", kTag, 0).removedFiles, 0);
    EXPECT_EQ(SweepCache({}, kTag, 0).removedFiles, 0);
}

} // namespace
