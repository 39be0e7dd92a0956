/*
 * Runs platform::Files against real temporary folders: replacing a file in one step, moving it
 * aside, and reading it with an upper bound on its size. Most tests act through Files and then
 * look at the disk with ReadText and Listing, which use the standard library alone, so a mistake
 * in Files cannot hide itself. FaultyFiles overrides the write and rename steps that
 * ReplaceAtomically goes through, so a save can be broken at either one. The read tests put
 * something awkward under the name of a data file and check the text of the Error that comes back.
 */
#include "platform/Files.hpp"

#include "../support/TempDir.hpp"
#include "platform/Error.hpp"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;
using rpstest::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The span only points into the text. A temporary string passed at the call, as in Bytes("first"),
// lives until the whole call statement ends, but a span kept in a variable would dangle.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A file that cannot be opened reads as an empty string, so the tests compare against text that is
// not empty.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists everything in the folder, so a comparison with one expected name also proves that no
// temporary was left behind.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

enum class Step { None, WriteFile, Rename };

// Names the step in test lists, which would otherwise show its raw bytes.
void PrintTo(Step step, std::ostream* os) {
    *os << (step == Step::WriteFile ? "WriteFile" : step == Step::Rename ? "Rename" : "None");
}

// Fails one step of ReplaceAtomically the way a disk does: a write that stops half way, or a
// rename that is refused.
class FaultyFiles : public Files {
public:
    FaultyFiles(std::filesystem::path dataDir, Step failing)
        : Files(std::move(dataDir)), failing_(failing) {}

protected:
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (failing_ == Step::WriteFile) {
            // Half of the bytes really reach the disk before the throw, so there is a partial file
            // to clean up. For the 28 bytes used below, 14 are written.
            Files::WriteFile(path, bytes.first(bytes.size() / 2));
            throw Error(path + ": cannot write: no space left on device");
        }
        Files::WriteFile(path, bytes);
    }
    void Rename(const std::string& from, const std::string& to) override {
        // Throws before the real rename, when the new content is already written in full beside
        // the target and the target itself is untouched.
        if (failing_ == Step::Rename) {
            throw Error(to + ": cannot replace: permission denied");
        }
        Files::Rename(from, to);
    }

private:
    Step failing_;
};

TEST(Files, PersistentDataPathHasNoTrailingSeparator) {
    struct Case {
        const char* dataDir;
        const char* path;
    };
    // One or several trailing separators are dropped, and a relative folder stays relative.
    const Case cases[] = {{"/var/games/rps", "/var/games/rps"},
                          {"/var/games/rps/", "/var/games/rps"},
                          {"/var/games/rps//", "/var/games/rps"},
                          {"data/", "data"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Files(c.dataDir).PersistentDataPath(), c.path) << c.dataDir;
    }
}

TEST(Files, ReplaceAtomicallyCreatesTheFolderAndLeavesOnlyTheFile) {
    TempDir dir;
    Files files(dir.path());
    const std::filesystem::path folder = dir.path() / "a" / "b";
    const std::string path = (folder / "prefs.json").string();

    // Neither a nor b exists yet, so the first save has to make both levels. The second finds the
    // folder and an older file in place and must replace it.
    files.ReplaceAtomically(path, Bytes("first"));
    files.ReplaceAtomically(path, Bytes("second, longer"));
    EXPECT_EQ(ReadText(path), "second, longer");
    EXPECT_THAT(Listing(folder), ElementsAre("prefs.json"));
    EXPECT_TRUE(files.Exists(path));
    const auto bytes = files.ReadAll(path, 64);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second, longer");
}

class FilesFailedReplace : public ::testing::TestWithParam<Step> {};

TEST_P(FilesFailedReplace, KeepsTheOldFileWholeAndNoTemporary) {
    TempDir dir;
    const std::string path = dir / "prefs.json";
    // The old file is saved through plain Files, so the fault strikes only the replacement.
    Files(dir.path()).ReplaceAtomically(path, Bytes("old content"));

    FaultyFiles faulty(dir.path(), GetParam());
    EXPECT_THROW(faulty.ReplaceAtomically(path, Bytes("new content that never lands")), Error);
    EXPECT_EQ(ReadText(path), "old content");
    // Holds for both faults: the half-written file and the complete but never renamed one must
    // each be gone once the error has come out.
    EXPECT_THAT(Listing(dir.path()), ElementsAre("prefs.json"));
}

INSTANTIATE_TEST_SUITE_P(Files, FilesFailedReplace,
                         ::testing::Values(Step::WriteFile, Step::Rename), [](const auto& test) {
                             // Two values need only one test here. A further Step in the list
                             // needs its own name, since GoogleTest refuses duplicate test names
                             // in a suite.
                             return test.param == Step::WriteFile ? "WriteFile" : "Rename";
                         });

TEST(Files, KeepAsidePicksAFreshNameEachTime) {
    TempDir dir;
    Files files(dir.path());
    const std::string path = dir / "prefs.json";
    std::vector<std::string> asides;
    // The same name is saved and moved aside three times, so from the second round on an earlier
    // copy is already in the way.
    for (int round = 0; round < 3; ++round) {
        files.ReplaceAtomically(path, Bytes("round " + std::to_string(round)));
        asides.push_back(files.KeepAside(path));
        EXPECT_FALSE(files.Exists(path));
    }
    // A set drops duplicates: if two rounds had returned the same name, it would hold 2 entries
    // against 3 in the vector.
    EXPECT_EQ(std::set<std::string>(asides.begin(), asides.end()).size(), asides.size());
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(std::filesystem::path(asides[round]).parent_path(), dir.path());
        // Read after all rounds are over, which shows that a later move did not overwrite an
        // earlier copy.
        EXPECT_EQ(ReadText(asides[round]), "round " + std::to_string(round));
    }
}

TEST(Files, ReadingAMissingFileThrowsNamingIt) {
    TempDir dir;
    const std::string path = dir / "missing.json";
    try {
        (void)Files(dir.path()).ReadAll(path, 64);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
    }
}

// What can stand where a data file should be. Each read ends at once with our own error naming
// the file and what is wrong, never a library exception, a wait or a read of the whole thing.
TEST(Files, ReadingWhatIsNotASmallFileFailsAtOnceNamingIt) {
    struct Case {
        const char* name;
        // Puts the thing under test at the given path. An ASSERT inside one of these lambdas
        // leaves only the lambda, not the test.
        void (*make)(const std::string& path);
        const char* reason;
        // Set where permission bits are the obstacle, as these do not stop root from reading.
        bool rootReadsIt = false;
    };
    // The link to /proc/self/mem gives a file that opens but whose first read fails, because
    // nothing is mapped at address 0. The 65 byte case is the smallest file that a bound of 64
    // must refuse.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "a folder"},
        {"a pipe nobody writes to",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a pipe"},
        {"a link to an endless device",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "a device"},
        {"a record followed by a 3 GB sparse tail",
         [](const std::string& p) {
             std::ofstream(p) << "a record";
             // Growing a file this way writes no data, so it takes up almost no disk space while
             // its size says 3 GB.
             std::filesystem::resize_file(p, 3'000'000'000);
         },
         "longer than 64 bytes"},
        {"a file whose reads fail",
         [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); },
         "cannot read: Input/output error"},
        {"one byte past the bound",
         [](const std::string& p) { std::ofstream(p) << std::string(65, 'x'); },
         "longer than 64 bytes"},
        {"a file nobody may read",
         [](const std::string& p) {
             // The text has to be written before the permissions go, or the file could not be
             // opened for writing.
             std::ofstream(p) << "secret";
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         "cannot open", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, since they all use the name "data".
        TempDir dir;
        const std::string path = dir / "data";
        c.make(path);
        if (c.rootReadsIt && ::geteuid() == 0) {
            continue;
        }
        try {
            (void)Files(dir.path()).ReadAll(path, 64);
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "read went through";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(path));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
}

// The bound is inclusive: 64 bytes pass here, while 65 are refused in the test above.
TEST(Files, ReadingAFileOfExactlyTheBoundTakesItWhole) {
    TempDir dir;
    const std::string path = dir / "data";
    std::ofstream(path) << std::string(64, 'x');
    EXPECT_EQ(Files(dir.path()).ReadAll(path, 64).size(), 64u);
}

// A link or a file planted under the name of the file beside is removed, never written through;
// the save lands and the folder holds only the file.
TEST(Files, ReplaceAtomicallyNeverWritesThroughWhatIsLeftBeside) {
    struct Case {
        const char* name;
        bool link;
    };
    for (const Case c : {Case{"a planted link", true}, Case{"a leftover file", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir elsewhere;
        // Kept in a second folder so that it does not show up in the listing of the first.
        const std::string victim = elsewhere / "victim";
        std::ofstream(victim) << "not yours";
        const std::string path = dir / "SinglePlayerStats.dat";
        if (c.link) {
            std::filesystem::create_symlink(victim, path + ".new");
        } else {
            // Longer than the 3 bytes saved next, so writing over it without cutting it short
            // would leave a visible tail.
            std::ofstream(path + ".new") << "half of a killed save, and longer than the new one";
        }
        Files(dir.path()).ReplaceAtomically(path, Bytes("new"));
        EXPECT_EQ(ReadText(victim), "not yours");
        EXPECT_EQ(ReadText(path), "new");
        // ReadText follows links, so the right content alone would not show that a planted link
        // had been renamed into place.
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_THAT(Listing(dir.path()), ElementsAre("SinglePlayerStats.dat"));
    }
}

} // namespace
