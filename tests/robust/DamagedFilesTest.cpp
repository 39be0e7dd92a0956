// A damaged statistics or preferences file at start-up: one line naming it, the game starts,
// and after later saves the damaged bytes are still there under another name, beside the good
// data of the other files.
#include "Robust.hpp"
#include "audio/Sound.hpp"
#include "content/Scenes.hpp"
#include "platform/Preferences.hpp"
#include "program/Wiring.hpp"
#include "runner/Runner.hpp"
#include "stats/Stats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

using robust::Bytes;
using robust::BytesOf;
using testing::HasSubstr;

// The counts double as a fingerprint: SomeRecord later finds this record by its 5 game wins and a
// rockCount of at least 2, so a change here must be carried into the tests' lambdas. totalCount
// equals the one choice count that is set.
Bytes SoloFile() {
    rps::PlayerData d;
    d.soloGameWins = 5;
    d.rockCount = 2;
    d.totalCount = 2;
    return rps::WritePlayerData(d);
}

// Recognised later by its 7 wins for player one, a field SoloFile does not set, so the solo record
// is not mistaken for this one.
Bytes DuoFile() {
    rps::PlayerData d;
    d.playerOneGameWins = 7;
    return rps::WritePlayerData(d);
}

// MasterVolume is what the tests look for afterwards: they change only the SFX volume, so a -5
// found later must come from this text.
const std::string kPreferences = R"({"MasterVolume": -5, "SFXVolume": -80, "MusicVolume": 0})";

// `size` must be below the length of the bytes, since resize would otherwise pad with zeros
// instead of cutting.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Only one byte changes and the length stays, so the size of the file gives no hint of the damage.
// The index is unchecked: the record must have at least 54 bytes.
Bytes OtherClass(Bytes bytes) {
    bytes[53] = 'b'; // the class name's last letter: "PlayerDatb"
    return bytes;
}

// The record in front stays whole, so the damage shows only to a reader that looks at what follows
// it.
Bytes Trailing(Bytes bytes) {
    bytes.insert(bytes.end(), {'\r', '\n'});
    return bytes;
}

// `file` is one of the file name constants, starting with a slash, and `content` replaces the good
// bytes of that file.
struct Damage {
    const char* name;
    const char* file;
    Bytes content;
};

// Each row damages one file. The tests first write all three good files, so the other two can be
// checked for survival. Rows must use the name constants themselves, because the tests compare
// `file` by pointer.
const Damage kDamages[] = {
    {"empty solo file", rps::Stats::kSoloFile, {}},
    {"solo file cut in the member names", rps::Stats::kSoloFile, Cut(SoloFile(), 200)},
    {"solo file of another class", rps::Stats::kSoloFile, OtherClass(SoloFile())},
    {"solo file with trailing bytes", rps::Stats::kSoloFile, Trailing(SoloFile())},
    {"duo file cut before its end", rps::Stats::kDuoFile, Cut(DuoFile(), 463)},
    {"duo file of another class", rps::Stats::kDuoFile, OtherClass(DuoFile())},
    {"preferences cut short", robust::kPreferencesFile, BytesOf(R"({"MasterVolume": -)")},
    {"preferences with a number beyond double", robust::kPreferencesFile,
     BytesOf(R"({"MasterVolume": 1e400})")},
    {"preferences not an object", robust::kPreferencesFile, BytesOf("[-5, -80, 0]")},
    {"preferences with a text value", robust::kPreferencesFile, BytesOf(R"({"SFXVolume": "x"})")},
};

// Whether some file in the folder holds a statistics record meeting `test`.
template <class F> bool SomeRecord(const std::map<std::string, Bytes>& files, F test) {
    // Every file is tried, whatever its name, because a record may have ended up under a name the
    // test does not know.
    for (const auto& [name, bytes] : files) {
        // Preferences and damaged bytes do not parse as a record; their platform::Error means "not
        // this one" and the search goes on.
        try {
            if (test(rps::ReadPlayerData(bytes, name))) {
                return true;
            }
        } catch (const platform::Error&) {
        }
    }
    return false;
}

// Looks for exactly these bytes under any name but `name`. An empty `name` rules out no file, so
// the original place counts too.
bool SomeKept(const std::map<std::string, Bytes>& files, const std::string& name,
              const Bytes& content) {
    for (const auto& [other, bytes] : files) {
        if (other != name && bytes == content) {
            return true;
        }
    }
    return false;
}

TEST(DamagedFiles, OneLineThenTheGameStartsAndNothingIsLost) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        robust::TempDir dir;
        robust::WriteBytes(dir.File(rps::Stats::kSoloFile), SoloFile());
        robust::WriteBytes(dir.File(rps::Stats::kDuoFile), DuoFile());
        robust::WriteBytes(dir.File(robust::kPreferencesFile), BytesOf(kPreferences));
        const std::string damaged = dir.File(damage.file);
        // Overwrites one of the three good files just written; its full path is what the log line
        // must contain.
        robust::WriteBytes(damaged, damage.content);

        // The services are moved into the engine below, but the log and audio pointers in `s` stay
        // usable for as long as that engine lives.
        auto s = robust::MakeServices(dir.path());
        platform::Engine engine(content::Scenes(), std::move(s.services));
        engine.Start();
        std::ostringstream out;
        app::Runner runner(engine, *s.audio, out, app::GameInputNames());
        std::istringstream toMenu("until Menu\n");
        ASSERT_NO_THROW(runner.Run(toMenu));
        // Has to stop the test on failure, because the next line reads the first entry.
        ASSERT_EQ(s.log->lines.size(), 1u);
        EXPECT_THAT(s.log->lines[0], HasSubstr(damaged));

        // Leaving player one's turn saves both statistics files; the volume is saved at once.
        std::istringstream play("press OnePlayer\npress Rock\n");
        ASSERT_NO_THROW(runner.Run(play));
        EXPECT_EQ(engine.activeScene(), "PlayerTwoTurn");
        // With the saves already made by playing, each file is now saved more than once. A later
        // save that overwrote the copy kept by an earlier one would therefore be noticed.
        engine.Service<rps::Sound>()->SetSFX(-40);
        engine.Service<rps::Stats>()->SaveSolo();
        engine.Service<rps::Stats>()->SaveDuo();
        engine.Service<rps::Sound>()->SetSFX(-30);

        const auto files = robust::Contents(dir.path());
        // Skips the leading slash, since Contents lists files by bare name: "/preferences.json"
        // becomes "preferences.json".
        const std::string name = damage.file + 1;
        EXPECT_TRUE(SomeKept(files, name, damage.content)) << "the damaged bytes are kept beside";
        ASSERT_TRUE(files.contains(name));
        // Compares pointers, not text, which works because the rows store the constant itself.
        if (damage.file == robust::kPreferencesFile) {
            const auto& text = files.at(name);
            // -30 is the last level set, after -40, so finding it shows that the newest save
            // reached the file under its usual name.
            EXPECT_EQ(platform::ParsePreferences(std::string(text.begin(), text.end()), name)
                          .at("SFXVolume"),
                      -30.0f);
        } else {
            // The usual name must hold a fresh, complete record again, not the damaged bytes.
            EXPECT_NO_THROW(rps::ReadPlayerData(files.at(name), name));
            EXPECT_EQ(files.at(name).size(), rps::kPlayerDataFileSize);
        }
        if (damage.file != rps::Stats::kSoloFile) {
            EXPECT_TRUE(SomeRecord(files, [](const rps::PlayerData& d) {
                // The file starts with 2 rocks and the script presses Rock once, so both 2 and 3
                // are accepted.
                return d.soloGameWins == 5 && d.rockCount >= 2;
            })) << "the good solo statistics survive";
        }
        if (damage.file != rps::Stats::kDuoFile) {
            EXPECT_TRUE(SomeRecord(files, [](const rps::PlayerData& d) {
                return d.playerOneGameWins == 7;
            })) << "the good duo statistics survive";
        }
        if (damage.file != robust::kPreferencesFile) {
            const auto& text = files.at(robust::kPreferencesFile + 1);
            EXPECT_EQ(platform::ParsePreferences(std::string(text.begin(), text.end()), "")
                          .at("MasterVolume"),
                      -5.0f)
                << "the good volumes survive";
        }
    }
}

// When the damaged file cannot be moved aside, the saves that would replace it fail instead.
TEST(DamagedFiles, OneThatCannotBeMovedAsideIsNotOverwritten) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        robust::TempDir dir;
        robust::WriteBytes(dir.File(rps::Stats::kSoloFile), SoloFile());
        robust::WriteBytes(dir.File(rps::Stats::kDuoFile), DuoFile());
        robust::WriteBytes(dir.File(robust::kPreferencesFile), BytesOf(kPreferences));
        robust::WriteBytes(dir.File(damage.file), damage.content);

        // The one failing rename is the first that the run attempts, whichever file it concerns.
        // Later renames work, so the saves below could replace the damaged file if nothing held
        // them back.
        auto s = robust::MakeServices(dir.path(), 1);
        platform::Engine engine(content::Scenes(), std::move(s.services));
        engine.Start();
        std::ostringstream out;
        app::Runner runner(engine, *s.audio, out, app::GameInputNames());
        std::istringstream play("until Menu\npress OnePlayer\npress Rock\n");
        // A save that fails during play must not throw out of the runner or stop the change of
        // scene.
        ASSERT_NO_THROW(runner.Run(play));
        EXPECT_EQ(engine.activeScene(), "PlayerTwoTurn");
        EXPECT_THAT(s.log->lines, testing::Contains(HasSubstr("cannot replace")));
        // Called directly, a save may throw platform::Error, which is accepted here. If SetSFX
        // throws, SaveSolo is skipped in that pass.
        for (int save = 0; save < 2; ++save) {
            try {
                engine.Service<rps::Sound>()->SetSFX(-40);
                engine.Service<rps::Stats>()->SaveSolo();
            } catch (const platform::Error&) {
            }
        }
        // The empty name lets the damaged bytes count wherever they are, still in place or moved
        // aside by a later save.
        EXPECT_TRUE(SomeKept(robust::Contents(dir.path()), "", damage.content));
    }
}

// What a hostile tester puts where a data file should be. Each is one line naming the file, the
// game starts and plays, the other files load and survive, and the thing is kept aside.
TEST(DamagedFiles, WhatIsNotAFileInPlaceOfOneIsReportedAndTheRestCarriesOn) {
    struct Thing {
        const char* name;
        // Called with a path where nothing exists any more. A plain function pointer, so the
        // lambdas cannot capture.
        void (*make)(const std::string& path);
        const char* kept; // how robust::Contents shows it once kept aside
    };
    const Thing kThings[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "<folder>"},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "<not a file>"},
        {"a link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "-> /dev/zero"},
        {"a good record with a 3 GB sparse tail",
         [](const std::string& p) {
             // The file begins with good content, so only its length is wrong; the duo file gets
             // the solo record as well. resize_file then extends it without writing the added
             // bytes.
             robust::WriteBytes(p, p.ends_with(".json") ? BytesOf(kPreferences) : SoloFile());
             std::filesystem::resize_file(p, 3'000'000'000);
         },
         "<3000000000 bytes>"},
    };
    for (const char* file :
         {rps::Stats::kSoloFile, rps::Stats::kDuoFile, robust::kPreferencesFile}) {
        for (const Thing& thing : kThings) {
            SCOPED_TRACE(testing::Message() << thing.name << " as " << file);
            robust::TempDir dir;
            robust::WriteBytes(dir.File(rps::Stats::kSoloFile), SoloFile());
            robust::WriteBytes(dir.File(rps::Stats::kDuoFile), DuoFile());
            robust::WriteBytes(dir.File(robust::kPreferencesFile), BytesOf(kPreferences));
            const std::string path = dir.File(file);
            // The good file has to go first: a folder, pipe or link cannot be created under a name
            // in use.
            std::filesystem::remove(path);
            thing.make(path);

            auto s = robust::MakeServices(dir.path());
            platform::Engine engine(content::Scenes(), std::move(s.services));
            engine.Start();
            std::ostringstream out;
            app::Runner runner(engine, *s.audio, out, app::GameInputNames());
            std::istringstream play("until Menu\npress Stats\nframes 2\npress Back\n"
                                    "until Menu\npress OnePlayer\npress Rock\n");
            ASSERT_NO_THROW(runner.Run(play));
            EXPECT_EQ(engine.activeScene(), "PlayerTwoTurn");
            // Saves the preferences, so that their usual name exists again when files.at looks it
            // up below.
            engine.Service<rps::Sound>()->SetSFX(-40);
            // One error, and for a statistics file the warning of the save that kept it aside.
            ASSERT_FALSE(s.log->lines.empty());
            // The colons on both sides make sure the path itself is named, not a longer name that
            // begins with it.
            EXPECT_THAT(s.log->lines[0], HasSubstr(": " + path + ": "));
            for (const std::string& line : s.log->lines) {
                EXPECT_THAT(line, HasSubstr(path));
            }
            EXPECT_EQ(s.log->lines.size(), file == robust::kPreferencesFile ? 1u : 2u);

            const auto files = robust::Contents(dir.path());
            // Contents shows such a thing as a short text instead of reading it, so the label is
            // compared as if it were the content. For the link, "-> /dev/zero" shows that the link
            // itself was kept.
            EXPECT_TRUE(SomeKept(files, "", BytesOf(thing.kept))) << "kept aside";
            // Only statistics files have a fixed size; for the preferences, at() just requires the
            // entry to exist.
            EXPECT_EQ(files.at(file + 1).size(), file == robust::kPreferencesFile
                                                     ? files.at(file + 1).size()
                                                     : rps::kPlayerDataFileSize);
            if (file != rps::Stats::kSoloFile) {
                EXPECT_TRUE(SomeRecord(files, [](const rps::PlayerData& d) {
                    // Exactly 3: the 2 rocks in SoloFile plus the one pressed in the script. A
                    // record that was never loaded could not reach it.
                    return d.soloGameWins == 5 && d.rockCount == 3;
                })) << "the solo statistics were loaded, and saved with this round's choice";
            }
            if (file != rps::Stats::kDuoFile) {
                EXPECT_TRUE(SomeRecord(files, [](const rps::PlayerData& d) {
                    return d.playerOneGameWins == 7;
                })) << "the good duo statistics survive";
            }
            if (file != robust::kPreferencesFile) {
                // Read from the running engine, not from disk, so it shows that the good file was
                // loaded.
                EXPECT_EQ(engine.preferences().GetFloat("MasterVolume"), -5.0f);
            }
        }
    }
}

} // namespace
