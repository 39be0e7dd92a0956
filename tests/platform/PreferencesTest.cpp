/*
 * Checks that a store of float values survives being saved as JSON and loaded again, and what
 * happens when a save fails or the file makes no sense. Tests often save through one Preferences
 * object and open another on the same path, so that the values can only have come from the file.
 * Loading happens in the constructor, so the file must be in place before the store is made. The
 * Files object passed in decides whether writes succeed.
 */
#include "platform/Preferences.hpp"

#include "../support/FullDisk.hpp"
#include "../support/TempDir.hpp"
#include "platform/Error.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using namespace platform;
using rpstest::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Reads in binary so that comparisons are of exact bytes. A file that cannot be opened gives an
// empty string, just like an empty file, so a test that cares must check for existence separately.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that dies with the statement, so the text is flushed and the file
// closed before the caller goes on.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file in the folder other than the store itself.
std::vector<std::string> OthersThan(const std::filesystem::path& store) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
        if (entry.path() != store) {
            names.push_back(entry.path().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Refuses every rename, so that no save can land.
class NoRenameFiles : public Files {
public:
    using Files::Files;

protected:
    void Rename(const std::string&, const std::string& to) override {
        throw Error(to + ": cannot replace: read-only file system");
    }
};

// A store file in a fresh folder, and the log its warnings go to.
struct PreferencesTest : ::testing::Test {
    // Must stay first: files and path are initialised from it, in declaration order.
    TempDir dir;
    Files files{dir.path()};
    CapturingLog log;
    std::string path = dir / "prefs.json";
};

TEST_F(PreferencesTest, AKeyNeverWrittenReadsZero) {
    Preferences inMemory(files, log, "");
    Preferences onDisk(files, log, path);
    for (const Preferences* prefs : {&inMemory, &onDisk}) {
        // A stored 0 would read the same, so it takes HasKey to tell an absent key from a zero
        // one.
        EXPECT_EQ(prefs->GetFloat("musicVolume"), 0.0f);
        EXPECT_FALSE(prefs->HasKey("musicVolume"));
    }
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PreferencesTest, SavedValuesComeBackInAFreshStore) {
    // Values that a careless number format would lose: a third needs enough digits to come back
    // exactly, and JSON has no number for infinity or NaN.
    const std::map<std::string, float> written{
        {"half", 0.5f},
        {"negative", -12.75f},
        {"third", 1.0f / 3},
        {"largest", std::numeric_limits<float>::max()},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minusInfinity", -std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    {
        Preferences prefs(files, log, path);
        for (const auto& [key, value] : written) {
            prefs.SetFloat(key, value);
        }
        prefs.Save();
    }
    const nlohmann::json doc = nlohmann::json::parse(ReadText(path));
    EXPECT_TRUE(doc.is_object());
    EXPECT_EQ(doc.size(), written.size());
    EXPECT_THAT(OthersThan(path), IsEmpty());

    Preferences fresh(files, log, path);
    for (const auto& [key, value] : written) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(fresh.HasKey(key));
        // NaN compares unequal even to itself, so EXPECT_EQ could not pass for it.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(fresh.GetFloat(key)));
        } else {
            EXPECT_EQ(fresh.GetFloat(key), value);
        }
    }
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PreferencesTest, ASaveThatCannotLandKeepsTheLastSavedFile) {
    {
        Preferences prefs(files, log, path);
        prefs.SetFloat("musicVolume", -20);
        prefs.Save();
    }
    const std::string saved = ReadText(path);
    NoRenameFiles readOnly(dir.path());
    Preferences prefs(readOnly, log, path);
    prefs.SetFloat("musicVolume", 0);
    EXPECT_THROW(prefs.Save(), Error);
    // The refused save must leave the file with its -20, byte for byte, and clear away whatever it
    // wrote on the way.
    EXPECT_EQ(ReadText(path), saved);
    EXPECT_THAT(OthersThan(path), IsEmpty());
}

TEST_F(PreferencesTest, ASaveOfWhatTheFileHoldsWritesNothingAndAnyChangeIsWritten) {
    {
        Preferences prefs(files, log, path);
        prefs.SetFloat("musicVolume", -20);
        prefs.Save();
    }
    // A store that could not rename anything can still save what the file already holds.
    NoRenameFiles readOnly(dir.path());
    Preferences same(readOnly, log, path);
    // Setting -20 over a loaded -20 is no change. Since a rename would throw, the quiet Save shows
    // that none was tried; -21 differs and does throw.
    same.SetFloat("musicVolume", -20);
    EXPECT_NO_THROW(same.Save());
    same.SetFloat("musicVolume", -21);
    EXPECT_THROW(same.Save(), Error);

    // Once the file is gone, or edited by hand, the same values are written again.
    Preferences prefs(files, log, path);
    std::filesystem::remove(path);
    prefs.Save();
    EXPECT_NE(ReadText(path).find("-20"), std::string::npos);
    WriteText(path, "{\"musicVolume\": -20}");
    Preferences edited(files, log, path);
    edited.Save();
    EXPECT_EQ(ReadText(path), WritePreferences(edited.values()));
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PreferencesTest, ASaveThatFailedBehindTheFrameIsWrittenByTheNextSaveOfTheSameValues) {
    rpstest::FullDisk disk(dir.path(), log);
    Preferences prefs(disk, log, path);
    prefs.SetFloat("musicVolume", -20);
    prefs.Save();
    disk.Finish();
    const std::string before = ReadText(path);

    // From here on a failed write throws nothing at the caller: Save returns, and the failure
    // shows up as a log line, looked for only after Finish.
    disk.full = true;
    prefs.SetFloat("musicVolume", -80);
    prefs.Save();
    disk.Finish();
    ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(ReadText(path), before);

    // Nothing changed since, yet nothing of it is on the disk: it is tried again, and again
    // after another failure.
    prefs.Save();
    disk.Finish();
    EXPECT_EQ(log.lines.size(), 2u);
    disk.full = false;
    prefs.Save();
    disk.Finish();
    EXPECT_EQ(ReadText(path), WritePreferences(prefs.values()));
    EXPECT_EQ(log.lines.size(), 2u);

    // Once it has landed, the same values are not written again.
    WriteText(path, "edited by hand");
    prefs.Save();
    disk.Finish();
    EXPECT_EQ(ReadText(path), "edited by hand");
}

struct DamageCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* content;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class PreferencesDamaged : public PreferencesTest,
                           public ::testing::WithParamInterface<DamageCase> {};

// The constructor alone must report the damage once, move the file aside and start empty. The
// later save then creates a new file at path and leaves the moved one untouched. The warning names
// both paths.
TEST_P(PreferencesDamaged, IsReportedKeptAsideAndNotOverwritten) {
    const std::string damaged = GetParam().content;
    WriteText(path, damaged);

    Preferences prefs(files, log, path);
    ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
    EXPECT_THAT(log.lines[0], StartsWith("warning: "));
    EXPECT_THAT(log.lines[0], HasSubstr(path));
    EXPECT_THAT(prefs.values(), IsEmpty());
    EXPECT_FALSE(files.Exists(path));
    const auto aside = OthersThan(path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr(aside[0]));
    EXPECT_EQ(ReadText(aside[0]), damaged);

    prefs.SetFloat("musicVolume", -6);
    prefs.Save();
    EXPECT_EQ(ReadText(aside[0]), damaged);
    EXPECT_EQ(Preferences(files, log, path).GetFloat("musicVolume"), -6.0f);
    EXPECT_EQ(log.lines.size(), 1u);
}

// The cases are text that is not JSON, JSON that is not an object, and objects whose value is not
// a usable number. An empty file counts as damage although an absent one does not. 1e400 is
// well-formed but exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesDamaged,
    ::testing::Values(DamageCase{"Garbage", "\x01\x02 this is not JSON {"}, DamageCase{"Empty", ""},
                      DamageCase{"Truncated", "{\"musicVolume\": -"},
                      DamageCase{"Array", "[1, 2, 3]"}, DamageCase{"Number", "0.5"},
                      DamageCase{"TextValue", "{\"musicVolume\": \"loud\"}"},
                      DamageCase{"NullValue", "{\"musicVolume\": null}"},
                      DamageCase{"ObjectValue", "{\"musicVolume\": {\"db\": -6}}"},
                      DamageCase{"NumberOverflow", "{\"musicVolume\": 1e400}"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreferencesTest, EachDamagedFileIsKeptUnderItsOwnName) {
    for (const char* damaged : {"first damage", "second damage"}) {
        WriteText(path, damaged);
        Preferences prefs(files, log, path);
        prefs.SetFloat("musicVolume", 1);
        prefs.Save();
    }
    const auto aside = OthersThan(path);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string& name : aside) {
        contents.push_back(ReadText(name));
    }
    // The names need not sort in the order the damage was done, so the contents are sorted before
    // comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_THAT(contents, ElementsAre("first damage", "second damage"));
    EXPECT_EQ(log.lines.size(), 2u);
}

} // namespace
