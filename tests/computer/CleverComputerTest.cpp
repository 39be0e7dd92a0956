#include "computer/CleverComputer.hpp"

#include "../support/SimulatedPlayers.hpp"
#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "stats/Stats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using rps::CleverComputer;
using rps::GameManager;
using rpstest::World;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int S = 1;
constexpr int P = 2;
constexpr int R = 3;

std::string HistoryPath(const World& world) {
    return world.dir().File(CleverComputer::kFile);
}

rps::SoloHistory HistoryFile(const World& world) {
    return rps::ReadSoloHistory(rpstest::ReadBytes(HistoryPath(world)), "history");
}

// With nothing learnt the clever computer draws exactly as the fair one, from the same seeded
// source; once it knows the player it plays its prediction, into the same slot.
TEST(CleverComputer, ChoosesFromTheSeededSourceIntoTheComputersSlot) {
    rpstest::WorldOptions options;
    options.computerHands = {P, S};
    World world(std::move(options));
    world.engine().Start();
    world.Frames(1);
    CleverComputer& clever = *world.engine().Service<CleverComputer>();
    GameManager& g = *world.engine().Service<GameManager>();
    clever.Choose(true);
    g.Player1Choose(R);
    g.BotChoose();
    EXPECT_EQ(g.botChoose, P);

    for (int i = 0; i < 60; ++i) {
        clever.Record(R, S);
    }
    g.BotChoose();
    EXPECT_EQ(g.botChoose2, P) << "the scripted draw would have been Scissor";
    EXPECT_THAT(world.Errors(), IsEmpty());
}

// Through the screens: the round is recorded as its result screen is left, by a button or by
// the end of the application, once; duo rounds are not the computer's to learn from.
TEST(CleverComputer, RecordsEachSoloRoundOnceAsItsResultScreenIsLeft) {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.seed = 12;
    World world(std::move(options));
    world.engine().Start();
    world.Until("Menu");
    world.Press("Fair");
    const auto playRock = [&world](const char* leaveBy) {
        world.Press("OnePlayer");
        world.Press("Rock");
        world.Until("ResultScene");
        world.Seconds(9.2);
        world.Press(leaveBy);
    };
    playRock("Reset");
    world.Press("Rock");
    world.Until("ResultScene");
    world.Seconds(9.2);
    world.Press("Menu");
    world.Until("Menu");

    world.Press("TwoPlayers");
    world.Press("Rock");
    world.Press("Paper");
    world.Until("ResultScene");
    world.Seconds(9.2);
    world.Press("Menu");
    world.Until("Menu");

    world.Press("OnePlayer");
    world.Press("Rock");
    world.Until("ResultScene");
    world.Seconds(1);
    const rps::Stats& stats = *world.engine().Service<rps::Stats>();
    const float soloWon = stats.soloRoundWins;
    world.End();

    const rps::SoloHistory h = HistoryFile(world);
    ASSERT_EQ(h.rounds.size(), 3u);
    for (const rps::SoloRound& r : h.rounds) {
        EXPECT_EQ(r.player, R);
        EXPECT_EQ(r.outcome, rps::OutcomeOf(r.player, r.computer));
    }
    // The same rounds as the statistics count, seen from the computer's side.
    const rps::PlayerData solo = world.SoloFile();
    EXPECT_EQ(h.cleverLost, solo.soloRoundWins);
    EXPECT_EQ(h.cleverWon, solo.soloRoundLosses);
    EXPECT_EQ(h.cleverDrawn, solo.soloRoundDraws);
    EXPECT_GE(solo.soloRoundWins, soloWon);
}

// What it learnt outlives the session: a computer started on the saved history plays exactly
// as the one that learnt it, and beats the player's cycle from its first round.
TEST(CleverComputer, ARestartedComputerPlaysAsTheOneThatLearnt) {
    World first;
    first.engine().Start();
    first.Frames(1);
    CleverComputer& learnt = *first.engine().Service<CleverComputer>();
    constexpr int kCycle[] = {R, P, S};
    std::mt19937_64 random(3);
    for (int i = 0; i < 90; ++i) {
        learnt.Record(kCycle[i % 3], 1 + static_cast<int>(random() % 3));
    }

    World second;
    rpstest::WriteBytes(HistoryPath(second), rpstest::ReadBytes(HistoryPath(first)));
    const auto bytes = rpstest::ReadBytes(HistoryPath(first));
    first.End();
    second.engine().Start();
    second.Frames(1);
    CleverComputer& restarted = *second.engine().Service<CleverComputer>();
    EXPECT_EQ(rps::WriteSoloHistory(restarted.history()), bytes);

    int won = 0;
    for (int i = 90; i < 120; ++i) {
        const int hand = restarted.NextHand();
        won += rps::OutcomeOf(kCycle[i % 3], hand) == rps::SoloOutcome::ComputerWon ? 1 : 0;
        restarted.Record(kCycle[i % 3], hand);
    }
    EXPECT_GE(won, 28);
    EXPECT_THAT(second.Errors(), IsEmpty());
}

// Files written whole but not flushed to the disk: thousands of saves in a test.
class UnflushedFiles : public platform::Files {
public:
    using Files::Files;
    void ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override {
        rpstest::WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
};

rpstest::WorldOptions Unflushed() {
    rpstest::WorldOptions options;
    options.files = [](const std::filesystem::path& dir) {
        return std::make_unique<UnflushedFiles>(dir);
    };
    return options;
}

// Beyond the rounds the file keeps, the relaunched computer is still the one that played on:
// it relearns exactly the window it was learning from.
TEST(CleverComputer, ARelaunchAfterThreeThousandRoundsIsTheSameComputer) {
    World first(Unflushed());
    first.engine().Start();
    first.Frames(1);
    CleverComputer& learnt = *first.engine().Service<CleverComputer>();
    learnt.Choose(true);
    const rpstest::SimulatedPlayer player = rpstest::SwitchingPlayer();
    std::mt19937_64 habit(5);
    std::vector<rpstest::PlayedRound> past;
    for (int i = 0; i < 3000; ++i) {
        const int hand = player.next(past, habit);
        const int mine = learnt.NextHand();
        learnt.Record(hand, mine);
        past.push_back({hand, mine});
    }
    rps::Learner live = learnt.learner();
    World second(Unflushed());
    rpstest::WriteBytes(HistoryPath(second), rpstest::ReadBytes(HistoryPath(first)));
    first.End();
    second.engine().Start();
    second.Frames(1);
    CleverComputer& restarted = *second.engine().Service<CleverComputer>();
    EXPECT_EQ(restarted.history().played, 3000u);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(restarted.learner().Candidates(), live.Candidates()) << "round " << 3000 + i;
        const int hand = player.next(past, habit);
        const int mine = restarted.NextHand();
        restarted.Record(hand, mine);
        live.Observe(hand, mine);
        past.push_back({hand, mine});
    }
    EXPECT_THAT(second.Errors(), IsEmpty());
}

// A damaged history is reported in one line and kept aside; the computer starts learning afresh
// and the next round writes a new file beside the damaged one.
TEST(CleverComputer, ADamagedHistoryIsReportedKeptAsideAndLearningStartsAfresh) {
    World world;
    const std::vector<std::uint8_t> damaged{1, 0, 0};
    rpstest::WriteBytes(HistoryPath(world), damaged);
    world.engine().Start();
    world.Frames(1);
    CleverComputer& clever = *world.engine().Service<CleverComputer>();
    EXPECT_TRUE(clever.history().rounds.empty());
    ASSERT_EQ(world.LogLines().size(), 1u);
    EXPECT_THAT(world.LogLines()[0], HasSubstr(HistoryPath(world) + ": byte 3: cut short"));
    EXPECT_THAT(world.LogLines()[0], HasSubstr("starts learning afresh"));
    const std::string aside = HistoryPath(world) + ".damaged";
    EXPECT_THAT(world.LogLines()[0], HasSubstr("kept as " + aside));
    EXPECT_EQ(rpstest::ReadBytes(aside), damaged);

    clever.Record(R, S);
    EXPECT_EQ(HistoryFile(world).rounds.size(), 1u);
    EXPECT_EQ(rpstest::ReadBytes(aside), damaged);
    EXPECT_THAT(world.Errors(), IsEmpty());
}

} // namespace
