/*
 * Tests the statistics service: its counters and percentages on bare objects, and its saving,
 * loading and resetting on a running engine with real files in a folder. The values split into a
 * solo and a duo half, each with its own file, and most file tests run the same steps over both
 * through a table of member pointers. Snapshots of the raw bits taken before and after an
 * operation show which values it changed. A storage class that can fail on demand stands between
 * service and disk, and it also records the reads.
 */
#include "stats/Stats.hpp"

#include "../support/World.hpp"
#include "platform/Error.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using rps::PlayerData;
using rps::Stats;
using rpstest::World;
using rpstest::WorldOptions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

// Every value of the service beside its name in the file record.
struct FloatMember {
    const char* name;
    float Stats::*field;
    float PlayerData::*member;
    // True for the values kept in the solo file, false for those in the duo file.
    bool solo;
};
struct DoubleMember {
    const char* name;
    double Stats::*field;
    double PlayerData::*member;
};

// Rows 0 to 9 are solo and 10 to 15 duo. Snapshots store their floats by row number here, which is
// not the order of members in the file.
constexpr std::array<FloatMember, 16> kFloats{{
    {"soloGameWins", &Stats::soloGameWins, &PlayerData::soloGameWins, true},
    {"soloRoundWins", &Stats::soloRoundWins, &PlayerData::soloRoundWins, true},
    {"soloGameLosses", &Stats::soloGameLosses, &PlayerData::soloGameLosses, true},
    {"soloRoundLosses", &Stats::soloRoundLosses, &PlayerData::soloRoundLosses, true},
    {"soloGameDraws", &Stats::soloGameDraws, &PlayerData::soloGameDraws, true},
    {"soloRoundDraws", &Stats::soloRoundDraws, &PlayerData::soloRoundDraws, true},
    {"rockCount", &Stats::rockCount, &PlayerData::rockCount, true},
    {"paperCount", &Stats::paperCount, &PlayerData::paperCount, true},
    {"scissorsCount", &Stats::scissorsCount, &PlayerData::scissorsCount, true},
    {"totalCount", &Stats::totalCount, &PlayerData::totalCount, true},
    {"playerOneGameWins", &Stats::playerOneGameWins, &PlayerData::playerOneGameWins, false},
    {"playerOneRoundWins", &Stats::playerOneRoundWins, &PlayerData::playerOneRoundWins, false},
    {"playerTwoGameWins", &Stats::playerTwoGameWins, &PlayerData::playerTwoGameWins, false},
    {"playerTwoRoundWins", &Stats::playerTwoRoundWins, &PlayerData::playerTwoRoundWins, false},
    {"duoGameDraws", &Stats::duoGameDraws, &PlayerData::duoGameDraws, false},
    {"duoRoundDraws", &Stats::duoRoundDraws, &PlayerData::duoRoundDraws, false},
}};
// The percentages belong to the solo half.
constexpr std::array<DoubleMember, 3> kDoubles{{
    {"rockPercent", &Stats::rockPercent, &PlayerData::rockPercent},
    {"paperPercent", &Stats::paperPercent, &PlayerData::paperPercent},
    {"scissorsPercent", &Stats::scissorsPercent, &PlayerData::scissorsPercent},
}};

// Gives == the meaning the tests need: -0.0 differs from 0.0, and a NaN equals a NaN with the same
// bits.
std::uint32_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Distinct values per member, with a NaN and negative zeros among them, so that a copy that
// goes through arithmetic or through the wrong member shows.
void Fill(Stats& s, float base) {
    // With base 1 the values run 1, 2.5, 4 and so on up to 23.5. Bases 1, 50 and 100 therefore
    // give ranges that do not overlap, and a stale value can be told from a fresh one.
    float v = base;
    for (const auto& m : kFloats) {
        s.*m.field = v;
        v += 1.5f;
    }
    // The special values must come after the loop, which would otherwise overwrite them. Both
    // halves get one.
    s.soloRoundLosses = -0.0f;
    s.playerTwoGameWins = std::numeric_limits<float>::quiet_NaN();
    // Widened before the addition, so the sum has double precision and a detour through float
    // would change its bits.
    s.rockPercent = static_cast<double>(base) + 0.1;
    s.paperPercent = -0.0;
    s.scissorsPercent = std::numeric_limits<double>::quiet_NaN();
}

// Holds bits rather than numbers, so two snapshots can be compared as plain integers.
struct Snapshot {
    std::array<std::uint32_t, 16> floats;
    std::array<std::uint64_t, 3> doubles;
};

Snapshot Take(const Stats& s) {
    Snapshot out{};
    for (std::size_t i = 0; i < kFloats.size(); ++i) {
        out.floats[i] = Bits(s.*kFloats[i].field);
    }
    for (std::size_t i = 0; i < kDoubles.size(); ++i) {
        out.doubles[i] = Bits(s.*kDoubles[i].field);
    }
    return out;
}

// Compares, bit for bit, the members of one half (solo or duo) or of both.
enum class Which { Solo, Duo, Both };

void ExpectSame(const Snapshot& expected, const Snapshot& actual, Which part) {
    for (std::size_t i = 0; i < kFloats.size(); ++i) {
        // For Duo the right-hand comparison is false, which selects the rows whose solo flag is
        // false; for Solo it selects those with true.
        if (part == Which::Both || kFloats[i].solo == (part == Which::Solo)) {
            EXPECT_EQ(expected.floats[i], actual.floats[i]) << kFloats[i].name;
        }
    }
    // The percentages have no flag of their own and are skipped only when the duo half is compared
    // alone.
    if (part != Which::Duo) {
        for (std::size_t i = 0; i < kDoubles.size(); ++i) {
            EXPECT_EQ(expected.doubles[i], actual.doubles[i]) << kDoubles[i].name;
        }
    }
}

// Runs on bare objects without an engine. Each row lists the fields a step may change and by how
// much; fields not listed must stay at zero, so a step that touches a neighbour fails.
TEST(StatsCounters, EachStepMovesItsOwnFieldsByOne) {
    const struct {
        const char* name;
        void (Stats::*step)();
        std::vector<std::pair<float Stats::*, float>> moved;
    } cases[] = {
        {"SoloGameWin", &Stats::SoloGameWin, {{&Stats::soloGameWins, 1}}},
        {"SoloGameLose", &Stats::SoloGameLose, {{&Stats::soloGameLosses, 1}}},
        {"SoloGameDraw", &Stats::SoloGameDraw, {{&Stats::soloGameDraws, 1}}},
        {"SoloRoundWin", &Stats::SoloRoundWin, {{&Stats::soloRoundWins, 1}}},
        {"SoloRoundLose", &Stats::SoloRoundLose, {{&Stats::soloRoundLosses, 1}}},
        {"SoloRoundDraw", &Stats::SoloRoundDraw, {{&Stats::soloRoundDraws, 1}}},
        {"PlayerOneGameWin", &Stats::PlayerOneGameWin, {{&Stats::playerOneGameWins, 1}}},
        {"PlayerOneRoundWin", &Stats::PlayerOneRoundWin, {{&Stats::playerOneRoundWins, 1}}},
        {"PlayerTwoGameWin", &Stats::PlayerTwoGameWin, {{&Stats::playerTwoGameWins, 1}}},
        {"PlayerTwoRoundWin", &Stats::PlayerTwoRoundWin, {{&Stats::playerTwoRoundWins, 1}}},
        {"DuoGameDraw", &Stats::DuoGameDraw, {{&Stats::duoGameDraws, 1}}},
        {"DuoRoundDraw", &Stats::DuoRoundDraw, {{&Stats::duoRoundDraws, 1}}},
        {"RockCount", &Stats::RockCount, {{&Stats::rockCount, 1}, {&Stats::totalCount, 1}}},
        {"MinusRockCount",
         &Stats::MinusRockCount,
         {{&Stats::rockCount, -1}, {&Stats::totalCount, -1}}},
        {"PaperCount", &Stats::PaperCount, {{&Stats::paperCount, 1}, {&Stats::totalCount, 1}}},
        {"MinusPaperCount",
         &Stats::MinusPaperCount,
         {{&Stats::paperCount, -1}, {&Stats::totalCount, -1}}},
        {"ScissorCount",
         &Stats::ScissorCount,
         {{&Stats::scissorsCount, 1}, {&Stats::totalCount, 1}}},
        {"MinusScissorCount",
         &Stats::MinusScissorCount,
         {{&Stats::scissorsCount, -1}, {&Stats::totalCount, -1}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Nothing clamps: a step down from zero leaves -1.
        Stats s;
        (s.*k.step)();
        (s.*k.step)();
        for (const auto& m : kFloats) {
            float expected = 0;
            for (const auto& [field, delta] : k.moved) {
                if (field == m.field) {
                    // A hand step moves two fields: after RockCount twice, rockCount and
                    // totalCount are both 2. MinusRockCount leaves both at -2.
                    expected = 2 * delta;
                }
            }
            EXPECT_EQ(s.*m.field, expected) << m.name;
        }
        // The counters leave the percentages alone; those change only when CalculatePercents is
        // called.
        EXPECT_EQ(Bits(s.rockPercent), 0u);
        EXPECT_EQ(Bits(s.paperPercent), 0u);
        EXPECT_EQ(Bits(s.scissorsPercent), 0u);
    }
}

TEST(StatsPercents, ShareOfEachHandToOneDecimalWithHalvesTowardsZero) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // 3 of 16 is 18.75 and gives 18.7, and -3 of 16 gives -18.7, so halves go towards zero on both
    // sides. An empty total gives NaN, and a zero count of a nonzero total gives negative zero.
    // The last row's counts add up to 0 but its total is 8, which shows that the divisor is
    // totalCount and not the sum.
    const struct {
        float rock, paper, scissors, total;
        double rockPercent, paperPercent, scissorsPercent;
    } cases[] = {
        {0, 0, 0, 0, kNaN, kNaN, kNaN},      {3, 7, 6, 16, 18.7, 43.7, 37.5},
        {1, 2, 0, 3, 33.3, 66.7, -0.0},      {5, 0, 0, 5, 100.0, -0.0, -0.0},
        {-3, 0, 19, 16, -18.7, -0.0, 118.7}, {-1, 1, 0, 8, -12.5, 12.5, -0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.rock << " " << k.paper << " " << k.scissors << " of " << k.total);
        Stats s;
        s.rockCount = k.rock, s.paperCount = k.paper, s.scissorsCount = k.scissors;
        s.totalCount = k.total;
        s.CalculatePercents();
        const std::pair<double, double> results[] = {{s.rockPercent, k.rockPercent},
                                                     {s.paperPercent, k.paperPercent},
                                                     {s.scissorsPercent, k.scissorsPercent}};
        for (const auto& [actual, expected] : results) {
            // NaN is checked by kind, as its sign and payload are not part of the expectation.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual)) << actual;
            } else {
                // Bits, so that -0.0 and 0.0 differ.
                EXPECT_EQ(Bits(actual), Bits(expected)) << actual << " for " << expected;
            }
        }
    }
}

// A storage that records what is read and fails where it is told to.
class FaultyFiles : public platform::Files {
public:
    using Files::Files;
    enum class Fault { None, Write, Rename };
    Fault fault = Fault::None;
    // Mutable because ReadAll is const and still has to record.
    mutable std::vector<std::string> reads;

    std::vector<std::uint8_t> ReadAll(const std::string& path,
                                      std::size_t maxBytes) const override {
        // Recorded before the read, so an attempt that throws is listed as well.
        reads.push_back(path);
        return Files::ReadAll(path, maxBytes);
    }

protected:
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (fault == Fault::Write) {
            // Half of it reaches the disk before the disk gives out.
            Files::WriteFile(path, bytes.first(bytes.size() / 2));
            // A record of 464 bytes leaves 232 behind at this point, which is what the caller has
            // to clean up.
            throw platform::Error(path + ": cannot write: No space left on device");
        }
        Files::WriteFile(path, bytes);
    }
    void Rename(const std::string& from, const std::string& to) override {
        if (fault == Fault::Rename) {
            // Thrown before anything moves, so the source file is still in place and the target is
            // untouched.
            throw platform::Error(to + ": cannot replace: Input/output error");
        }
        Files::Rename(from, to);
    }
};

// The services on a fresh engine with their own folder; the files are laid out before Start.
class StatsTest : public ::testing::Test {
protected:
    StatsTest() : world(Options(files)) {}

    // Builds the world's options and stores the storage's address in the caller's pointer. It is
    // static because it runs while the fixture is still being constructed.
    static WorldOptions Options(FaultyFiles*& out) {
        WorldOptions options;
        // A scene holding a second service under another object name, loaded only by the test for
        // duplicates.
        options.scenes.builders["Again"] = [](platform::Engine& engine) {
            engine.CreateObject("AnotherStats").AddComponent<Stats>();
        };
        options.files = [&out](const std::filesystem::path& dir) {
            // The world receives ownership, and the raw pointer kept here merely lets tests set
            // faults and look at the reads. It must not outlive the world.
            auto files = std::make_unique<FaultyFiles>(dir);
            out = files.get();
            return files;
        };
        return options;
    }

    // Loading happens during the engine's start, so a test that needs files on disk at
    // registration has to write them before calling this.
    Stats& Start() {
        world.engine().Start();
        EXPECT_TRUE(world.engine().Service<Stats>());
        return *world.engine().Service<Stats>();
    }

    // Has to be declared before world. Members are initialised in this order, so the other way
    // round the nullptr would overwrite the address stored while world was being built.
    FaultyFiles* files = nullptr;
    World world;
};

// One half: its file and its four operations.
struct Half {
    const char* name;
    Which part;
    void (Stats::*save)();
    void (Stats::*load)();
    void (Stats::*reset)();
    // A member of World rather than a string, since the folder is known only once a world exists.
    std::string (World::*path)() const;
};

// Tests also pick entries by number: 0 is solo and 1 is duo.
constexpr Half kHalves[] = {
    {"solo", Which::Solo, &Stats::SaveSolo, &Stats::LoadSolo, &Stats::ResetSolo, &World::SoloPath},
    {"duo", Which::Duo, &Stats::SaveDuo, &Stats::LoadDuo, &Stats::ResetDuo, &World::DuoPath},
};

Which Other(Which part) {
    return part == Which::Solo ? Which::Duo : Which::Solo;
}

TEST_F(StatsTest, EachHalfGoesToItsFileAndBackBitForBit) {
    Stats& stats = Start();
    for (const Half& half : kHalves) {
        SCOPED_TRACE(half.name);
        Fill(stats, 1);
        // Taken before the save, so the later comparison is with what memory held and not with
        // what the save may have made of it.
        const Snapshot saved = Take(stats);
        (stats.*half.save)();

        const auto bytes = rpstest::ReadBytes((world.*half.path)());
        EXPECT_EQ(bytes.size(), rps::kPlayerDataFileSize);
        const PlayerData file = rps::ReadPlayerData(bytes, half.name);
        for (const auto& m : kFloats) {
            // The file has room for all 19 members, and those of the other half must be stored as
            // positive zero, not as their current values in memory.
            if (m.solo != (half.part == Which::Solo)) {
                EXPECT_EQ(Bits(file.*m.member), 0u) << m.name << " belongs to the other file";
            }
        }
        if (half.part == Which::Duo) {
            for (const auto& m : kDoubles) {
                EXPECT_EQ(Bits(file.*m.member), 0u) << m.name << " belongs to the other file";
            }
        }

        // Replaces both halves, so that after the load the loaded half must be back at the old
        // values while the other must keep the new ones. Without this a load that did nothing
        // would pass.
        Fill(stats, 100);
        const Snapshot changed = Take(stats);
        (stats.*half.load)();
        ExpectSame(saved, Take(stats), half.part);
        ExpectSame(changed, Take(stats), Other(half.part));
    }
}

TEST_F(StatsTest, ALoadTakesOnlyItsHalfFromAFileThatHoldsBoth) {
    Stats& stats = Start();
    for (const Half& half : kHalves) {
        SCOPED_TRACE(half.name);
        PlayerData everything;
        for (const auto& m : kFloats) {
            everything.*m.member = 7;
        }
        for (const auto& m : kDoubles) {
            everything.*m.member = 7;
        }
        // Written past the service, since a save would fill in only one half.
        rpstest::WriteBytes((world.*half.path)(), rps::WritePlayerData(everything));
        Fill(stats, 1);
        const Snapshot before = Take(stats);
        (stats.*half.load)();
        ExpectSame(before, Take(stats), Other(half.part));
        // Shows that the load took effect; the comparison before it would also pass if nothing had
        // been read.
        EXPECT_EQ(half.part == Which::Solo ? stats.soloGameWins : stats.playerOneGameWins, 7);
    }
}

TEST_F(StatsTest, ResetWritesAZeroRecordThatMemoryTakesOnlyAtTheNextLoad) {
    Stats& stats = Start();
    for (const Half& half : kHalves) {
        SCOPED_TRACE(half.name);
        Fill(stats, 3);
        const Snapshot before = Take(stats);
        (stats.*half.reset)();
        // The reset must write the same bytes as a default record, for either half.
        EXPECT_EQ(rpstest::ReadBytes((world.*half.path)()), rps::WritePlayerData(PlayerData{}));
        ExpectSame(before, Take(stats), Which::Both);

        (stats.*half.load)();
        Snapshot zeros = before;
        // Builds the expected state from the old one: the loaded half becomes zero bits, and the
        // rest keeps what Fill put there, NaN included.
        for (std::size_t i = 0; i < kFloats.size(); ++i) {
            if (kFloats[i].solo == (half.part == Which::Solo)) {
                zeros.floats[i] = 0;
            }
        }
        if (half.part == Which::Solo) {
            zeros.doubles = {};
        }
        ExpectSame(zeros, Take(stats), Which::Both);
    }
}

TEST_F(StatsTest, RegistrationLoadsTheDuoFileThenTheSoloFile) {
    // Each file sets one value that the other leaves at zero, so both loads can be seen, and
    // neither may wipe out the other's result.
    rpstest::WriteBytes(world.SoloPath(), rps::WritePlayerData({.soloRoundWins = 4}));
    rpstest::WriteBytes(world.DuoPath(), rps::WritePlayerData({.duoRoundDraws = 6}));
    Stats& stats = Start();
    EXPECT_THAT(files->reads, ElementsAre(world.DuoPath(), world.SoloPath()));
    EXPECT_EQ(stats.soloRoundWins, 4);
    EXPECT_EQ(stats.duoRoundDraws, 6);
    // The object is moved to the scene that survives scene changes, which the service needs to
    // keep its values.
    EXPECT_EQ(stats.object().scene(), "DontDestroyOnLoad");
    EXPECT_THAT(world.LogLines(), IsEmpty());
}

TEST_F(StatsTest, MissingFilesAreTheFirstRun) {
    const Stats& stats = Start();
    // No read is even attempted for a file that does not exist, so a first run has nothing to
    // report.
    EXPECT_THAT(files->reads, IsEmpty());
    ExpectSame(Take(Stats{}), Take(stats), Which::Both);
}

TEST_F(StatsTest, ASecondServiceDestroysItsObjectAndLoadsNothing) {
    Stats& stats = Start();
    // Placed after the start, so a load by the second service would find a 4 and would also show
    // up in the list of reads.
    rpstest::WriteBytes(world.SoloPath(), rps::WritePlayerData({.soloRoundWins = 4}));
    stats.soloRoundWins = 9;
    world.engine().LoadScene("Again");
    world.Frames(2);
    // Guards the next check: had the scene not changed, AnotherStats would be absent for the wrong
    // reason.
    ASSERT_EQ(world.engine().activeScene(), "Again");
    EXPECT_EQ(world.engine().Find("AnotherStats"), nullptr);
    // Compares addresses, so the first object must still be the registered one.
    EXPECT_EQ(world.engine().Service<Stats>().get(), &stats);
    EXPECT_EQ(stats.soloRoundWins, 9);
    EXPECT_THAT(files->reads, IsEmpty());
}

// What a damaged file can look like: each must fail the load before any value changes.
struct Damage {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. The bytes are made anew
    // on each call.
    Bytes (*make)();
};

// Overwrites the first occurrence and works on its own copy. The text sought must be present and
// the new one equally long; otherwise the copy could run past the end, or the length prefixes
// would no longer fit.
Bytes Replace(Bytes bytes, const std::string& from, const std::string& to) {
    const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    std::copy(to.begin(), to.end(), at);
    return bytes;
}

// Used by number elsewhere: 1 is the file cut short and 3 the one with an unknown member.
const Damage kDamage[] = {
    {"empty", [] { return Bytes{}; }},
    {"cut short",
     [] {
         Bytes b = rps::WritePlayerData({.soloGameWins = 1});
         // Values start at 375, so the first six floats are still complete. A load that assigned
         // values while parsing would have changed some before it noticed the end.
         b.resize(400);
         return b;
     }},
    {"another class", [] { return Replace(rps::WritePlayerData({}), "PlayerData", "PlayerInfo"); }},
    {"a member PlayerData does not have",
     [] { return Replace(rps::WritePlayerData({}), "soloGameWins", "soloGameWinz"); }},
    {"not a record at all",
     [] {
         const std::string text = "{\"soloGameWins\": 3}";
         return Bytes(text.begin(), text.end());
     }},
};

// Read again and again (the menu's button and the statistics screen each load both files), a
// damaged file is still one problem: one line.
TEST_F(StatsTest, ADamagedFileIsReportedOnceNamingItAndChangesNothing) {
    Stats& stats = Start();
    for (const Half& half : kHalves) {
        for (const Damage& damage : kDamage) {
            SCOPED_TRACE(testing::Message() << half.name << ", " << damage.name);
            const std::string path = (world.*half.path)();
            rpstest::WriteBytes(path, damage.make());
            Fill(stats, 5);
            const Snapshot before = Take(stats);
            // Drops what earlier rounds reported, so the count below belongs to this damage alone.
            world.TakeErrors();
            for (int load = 0; load < 3; ++load) {
                EXPECT_NO_THROW((stats.*half.load)());
            }
            const auto errors = world.TakeErrors();
            // Three loads give one line, yet the next damage to the same path is reported again,
            // so an earlier report does not silence a different problem.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], HasSubstr(path));
            EXPECT_TRUE(half.part == Which::Solo ? stats.SoloUnreadable() : stats.DuoUnreadable());
            ExpectSame(before, Take(stats), Which::Both);
        }
    }
}

// Left unread, the intact solo file would be overwritten by the first save.
TEST_F(StatsTest, AFailingDuoFileAtRegistrationStillLetsTheSoloFileBeRead) {
    rpstest::WriteBytes(world.DuoPath(), kDamage[1].make());
    rpstest::WriteBytes(world.SoloPath(), rps::WritePlayerData({.soloRoundWins = 4}));
    const Stats& stats = Start();
    // Both paths are listed, so the failure of the first read did not end the loading.
    EXPECT_THAT(files->reads, ElementsAre(world.DuoPath(), world.SoloPath()));
    EXPECT_EQ(stats.soloRoundWins, 4);
    const auto errors = world.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(world.DuoPath()));
}

// A file that could not be read is what the player had: the next write keeps it beside, under
// a name no earlier damaged file has, with one warning line.
TEST_F(StatsTest, ADamagedFileIsKeptBesideBeforeTheNextWriteReplacesIt) {
    // Covers both halves, each with a save and with a reset, and with the first free name either
    // available or taken.
    const struct {
        const Half& half;
        bool reset;
        bool earlierDamaged;
    } cases[] = {
        {kHalves[0], false, false},
        {kHalves[0], true, true},
        {kHalves[1], false, true},
        {kHalves[1], true, false},
    };
    Stats& stats = Start();
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.half.name << (k.reset ? " reset" : " save")
                                        << (k.earlierDamaged ? ", earlier damage kept" : ""));
        const std::string path = (world.*k.half.path)();
        // All cases share one folder, and a file kept by an earlier case would change the name
        // chosen in this one. Removing a file that is not there is no error.
        std::filesystem::remove(path + ".damaged");
        std::filesystem::remove(path + ".damaged-2");
        const Bytes earlier{'o', 'l', 'd'};
        if (k.earlierDamaged) {
            rpstest::WriteBytes(path + ".damaged", earlier);
        }
        const Bytes damaged = kDamage[3].make();
        rpstest::WriteBytes(path, damaged);
        (stats.*k.half.load)();
        // Read again, as the statistics screen does: still one file to keep.
        (stats.*k.half.load)();
        // Counted after the loads, whose own reports are thereby left out. What comes on top is
        // due to the write.
        const std::size_t lines = world.LogLines().size();

        Fill(stats, 2);
        // The write must first move the damaged content aside. Both operations replace the whole
        // file, so both have to do it.
        k.reset ? (stats.*k.half.reset)() : (stats.*k.half.save)();
        const Bytes written = rpstest::ReadBytes(path);
        if (k.reset) {
            EXPECT_EQ(written, rps::WritePlayerData(PlayerData{}));
        } else {
            EXPECT_EQ(written.size(), rps::kPlayerDataFileSize);
            (stats.*k.half.load)();
            // A good load clears the mark that the failed one set.
            EXPECT_FALSE(k.half.part == Which::Solo ? stats.SoloUnreadable()
                                                    : stats.DuoUnreadable());
        }

        // With .damaged taken the next name is .damaged-2, and the older file must keep its
        // content.
        const std::string aside = path + (k.earlierDamaged ? ".damaged-2" : ".damaged");
        EXPECT_EQ(rpstest::ReadBytes(aside), damaged);
        if (k.earlierDamaged) {
            EXPECT_EQ(rpstest::ReadBytes(path + ".damaged"), earlier);
        }
        // One more line for the write as a whole, naming both the original path and the new one.
        ASSERT_EQ(world.LogLines().size(), lines + 1);
        EXPECT_THAT(world.LogLines().back(), HasSubstr(path));
        EXPECT_THAT(world.LogLines().back(), HasSubstr(aside));

        // The file is good again: later writes replace it in place.
        (stats.*k.half.save)();
        EXPECT_EQ(world.LogLines().size(), lines + 1);
        // Looks for the name a second round of keeping would have used.
        EXPECT_FALSE(
            std::filesystem::exists(path + (k.earlierDamaged ? ".damaged-3" : ".damaged-2")));
    }
}

TEST_F(StatsTest, AFailedWriteLeavesThePreviousFileWhole) {
    Stats& stats = Start();
    for (const Half& half : kHalves) {
        // The two faults hit different stages: one leaves a partial new file, the other a complete
        // one that never reaches its final name.
        for (const auto fault : {FaultyFiles::Fault::Write, FaultyFiles::Fault::Rename}) {
            SCOPED_TRACE(
                testing::Message()
                << half.name
                << (fault == FaultyFiles::Fault::Write ? ", write fails" : ", rename fails"));
            const std::string path = (world.*half.path)();
            Fill(stats, 1);
            (stats.*half.save)();
            // Taken from disk after a successful save, as the state both failing operations must
            // preserve.
            const Bytes previous = rpstest::ReadBytes(path);

            // Changes memory after the save. If a failed operation did reach the file, it would
            // hold these values or zeros and no longer match.
            Fill(stats, 50);
            const Snapshot memory = Take(stats);
            files->fault = fault;
            world.TakeErrors();
            (stats.*half.save)();
            (stats.*half.reset)();
            // Cleared before the next round, whose first save has to succeed.
            files->fault = FaultyFiles::Fault::None;
            // The same fault twice is one problem to hear of.
            const auto errors = world.TakeErrors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], HasSubstr(path));

            EXPECT_EQ(rpstest::ReadBytes(path), previous);
            EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "no half-written file left";
            // A failed write must not disturb the values in memory either, so the player can go on
            // and save later.
            ExpectSame(memory, Take(stats), Which::Both);
        }
    }
}

TEST(StatsFile, NegativeZeroIsStoredWithItsSignBit) {
    World world;
    world.engine().Start();
    Stats& stats = *world.engine().Service<Stats>();
    // Rock holds all five counts, so paperPercent comes out as -0.0 and not as 0.0.
    stats.rockCount = 5;
    stats.totalCount = 5;
    stats.CalculatePercents();
    stats.SaveSolo();
    const Bytes bytes = rpstest::ReadBytes(world.SoloPath());
    // Fatal, since the range taken below reaches up to offset 455.
    ASSERT_EQ(bytes.size(), rps::kPlayerDataFileSize);
    // paperPercent's eight bytes, little-endian: only the sign bit is set.
    EXPECT_EQ(Bytes(bytes.begin() + 447, bytes.begin() + 455), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));
}

} // namespace
