#pragma once

#include "computer/Learner.hpp"
#include "computer/SoloHistory.hpp"
#include "platform/Random.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Players with habits, for measuring the clever computer: each decides its next hand from the
// rounds so far, as a person with that habit would. Hands are the game's values (Scissor 1,
// Paper 2, Rock 3).
namespace rpstest {

struct PlayedRound {
    int player = 0;
    int computer = 0;
};

using Habit = std::function<int(const std::vector<PlayedRound>&, std::mt19937_64&)>;

struct SimulatedPlayer {
    std::string name;
    Habit next;
};

namespace habits {

constexpr int kScissor = 1;
constexpr int kPaper = 2;
constexpr int kRock = 3;

// The hand that beats h, and the one after h in the order Rock, Paper, Scissor.
constexpr int BeatOf(int h) {
    return h == kScissor ? kRock : h == kPaper ? kScissor : kPaper;
}
constexpr int After(int h) {
    return h == kRock ? kPaper : h == kPaper ? kScissor : kRock;
}

inline bool PlayerWon(const PlayedRound& r) {
    return BeatOf(r.computer) == r.player;
}
inline bool PlayerLost(const PlayedRound& r) {
    return BeatOf(r.player) == r.computer;
}

inline Habit Cycle(std::vector<int> hands) {
    return [hands](const std::vector<PlayedRound>& past, std::mt19937_64&) {
        return hands[past.size() % hands.size()];
    };
}

// Keeps the hand after the outcome `stayAfter` says, otherwise moves on to the next hand.
inline Habit StayOrShift(bool stayAfterWin) {
    return [stayAfterWin](const std::vector<PlayedRound>& past, std::mt19937_64&) {
        if (past.empty()) {
            return kRock;
        }
        const PlayedRound& last = past.back();
        const bool stay = stayAfterWin ? PlayerWon(last) : PlayerLost(last);
        return stay ? last.player : After(last.player);
    };
}

inline Habit Biased(double rock, double paper) {
    return [rock, paper](const std::vector<PlayedRound>&, std::mt19937_64& random) {
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        return u < rock ? kRock : u < rock + paper ? kPaper : kScissor;
    };
}

inline Habit Uniform() {
    return [](const std::vector<PlayedRound>&, std::mt19937_64& random) {
        return std::uniform_int_distribution<int>(1, 3)(random);
    };
}

// Plays the hand that beats the one the computer played most often in its last `window`
// hands; ties go to the computer's latest hand.
inline Habit CounterOfRecentHands(std::size_t window) {
    return [window](const std::vector<PlayedRound>& past, std::mt19937_64&) {
        if (past.empty()) {
            return kRock;
        }
        std::array<int, 4> counts{};
        for (std::size_t i = past.size() > window ? past.size() - window : 0; i < past.size();
             ++i) {
            ++counts[static_cast<std::size_t>(past[i].computer)];
        }
        int most = past.back().computer;
        for (int h = 1; h <= 3; ++h) {
            most = counts[static_cast<std::size_t>(h)] > counts[static_cast<std::size_t>(most)]
                       ? h
                       : most;
        }
        return BeatOf(most);
    };
}

// Counts, over the whole game, which hand of the computer's followed each of its hands, and
// plays the hand that beats the likeliest follower of its latest hand.
inline Habit CounterOfTheComputersChain() {
    return [](const std::vector<PlayedRound>& past, std::mt19937_64&) {
        if (past.size() < 2) {
            return kRock;
        }
        std::array<int, 4> follow{};
        const int last = past.back().computer;
        for (std::size_t i = 1; i < past.size(); ++i) {
            if (past[i - 1].computer == last) {
                ++follow[static_cast<std::size_t>(past[i].computer)];
            }
        }
        int likeliest = last;
        for (int h = 1; h <= 3; ++h) {
            likeliest =
                follow[static_cast<std::size_t>(h)] > follow[static_cast<std::size_t>(likeliest)]
                    ? h
                    : likeliest;
        }
        return BeatOf(likeliest);
    };
}

} // namespace habits

// The players with a habit, in the order the measurements list them; the switching player and
// the uniform one come after them.
inline std::vector<SimulatedPlayer> HabitualPlayers() {
    using namespace habits;
    return {
        {"always the same hand", Cycle({kRock})},
        {"a fixed cycle", Cycle({kRock, kPaper, kScissor})},
        {"a cycle of length 5", Cycle({kRock, kRock, kPaper, kScissor, kPaper})},
        {"win-stay lose-shift", StayOrShift(true)},
        {"lose-stay win-shift", StayOrShift(false)},
        {"copy the computer's last hand",
         [](const std::vector<PlayedRound>& past, std::mt19937_64&) {
             return past.empty() ? kRock : past.back().computer;
         }},
        {"beat the computer's last hand",
         [](const std::vector<PlayedRound>& past, std::mt19937_64&) {
             return past.empty() ? kRock : BeatOf(past.back().computer);
         }},
        {"a 50/30/20 bias", Biased(0.5, 0.3)},
    };
}

// Players with a mild favourite hand, Rock, then Paper, then Scissor, and the best edge (wins
// less losses a round) anyone can have against each: always Paper.
struct MildPlayer {
    SimulatedPlayer player;
    double bestEdge;
};
inline std::vector<MildPlayer> MildPlayers() {
    using namespace habits;
    return {
        {{"a 40/35/25 bias", Biased(0.40, 0.35)}, 0.15},
        {{"a 40/30/30 bias", Biased(0.40, 0.30)}, 0.10},
        {{"a 45/30/25 bias", Biased(0.45, 0.30)}, 0.20},
    };
}

// Players who watch the computer's hands and play against what it tends to do.
inline std::vector<SimulatedPlayer> CounterPlayers() {
    using namespace habits;
    return {
        {"beats the computer's favourite of its last 10", CounterOfRecentHands(10)},
        {"beats the computer's likeliest next hand", CounterOfTheComputersChain()},
    };
}

// A constant hand, then cycles of 2 to 7 hands, for how fast the computer locks on.
inline std::vector<std::vector<int>> Cycles() {
    using namespace habits;
    const int R = kRock, P = kPaper, S = kScissor;
    return {{R},
            {R, P},
            {R, P, S},
            {R, R, P, S},
            {R, R, P, S, P},
            {R, P, P, S, R, S},
            {R, S, P, R, R, P, S}};
}

// Takes up the next of the habitual players every 100 rounds.
inline SimulatedPlayer SwitchingPlayer() {
    auto players = HabitualPlayers();
    return {"switches strategy every 100 rounds",
            [players](const std::vector<PlayedRound>& past, std::mt19937_64& random) {
                return players[(past.size() / 100) % players.size()].next(past, random);
            }};
}

inline SimulatedPlayer UniformPlayer() {
    return {"uniform random", habits::Uniform()};
}

// A player who knows how the computer thinks and has watched every round: while the computer
// plays fair it plays Rock to lead it on, and once it plays a prediction it beats that.
inline SimulatedPlayer Exploiter() {
    auto mirror = std::make_shared<rps::Learner>();
    return {"leads the computer on, then beats it",
            [mirror](const std::vector<PlayedRound>& past, std::mt19937_64&) {
                if (past.empty()) {
                    *mirror = rps::Learner();
                } else {
                    mirror->Observe(past.back().player, past.back().computer);
                }
                const unsigned predicted = mirror->Candidates();
                for (int hand = 1; hand <= 3; ++hand) {
                    if (predicted == 1u << (hand - 1)) {
                        return habits::BeatOf(hand);
                    }
                }
                return habits::kRock;
            }};
}

// Every simulated player: the habitual ones, the switching one and the uniform one.
inline std::vector<SimulatedPlayer> SimulatedPlayers() {
    auto players = HabitualPlayers();
    players.push_back(SwitchingPlayer());
    players.push_back(UniformPlayer());
    return players;
}

// Rounds from the computer's side.
struct Tally {
    int won = 0;
    int lost = 0;
    int drawn = 0;
    int uniform = 0;
    // The rounds played until the computer won every later one: the last round it did not win,
    // counted from 1; 0 when it won them all.
    int lockOn = 0;
    // How often the computer played each hand (Scissor, Paper, Rock), and kept its last hand.
    std::array<int, 3> hands{};
    int repeats = 0;
    // The computer's share of the decided rounds, in percent.
    double Share() const { return won + lost == 0 ? 0 : 100.0 * won / (won + lost); }
    // Its wins less its losses, a round.
    double Edge() const {
        const int rounds = won + lost + drawn;
        return rounds == 0 ? 0 : static_cast<double>(won - lost) / rounds;
    }
};

// Plays `rounds` rounds of the clever computer, starting with no history, against the player.
inline Tally PlayAgainst(const SimulatedPlayer& player, int rounds, std::uint64_t seed) {
    rps::Learner computer;
    platform::Random random(seed);
    std::mt19937_64 habitRandom(seed + 1);
    std::vector<PlayedRound> past;
    Tally tally;
    for (int i = 0; i < rounds; ++i) {
        const int hand = player.next(past, habitRandom);
        const unsigned candidates = computer.Candidates();
        tally.uniform += candidates == rps::Ensemble::kAllHands ? 1 : 0;
        const int mine = rps::ChooseFrom(candidates, random);
        ++tally.hands[static_cast<std::size_t>(mine - 1)];
        tally.repeats += !past.empty() && past.back().computer == mine ? 1 : 0;
        if (mine == hand) {
            ++tally.drawn;
            tally.lockOn = i + 1;
        } else if (habits::BeatOf(hand) == mine) {
            ++tally.won;
        } else {
            ++tally.lost;
            tally.lockOn = i + 1;
        }
        computer.Observe(hand, mine);
        past.push_back({hand, mine});
    }
    return tally;
}

// Plays `rounds` rounds of the clever computer against the player, keeping them as the game does,
// and returns the history with the computer that played it.
inline std::pair<rps::SoloHistory, rps::Learner>
PlayedHistory(const SimulatedPlayer& player, std::size_t rounds, std::uint64_t seed) {
    std::mt19937_64 habit(seed);
    platform::Random random(seed + 1);
    std::vector<PlayedRound> past;
    rps::SoloHistory history;
    rps::Learner learner;
    for (std::size_t i = 0; i < rounds; ++i) {
        const int hand = player.next(past, habit);
        const int mine = rps::ChooseFrom(learner.Candidates(), random);
        history.Add({hand, mine, rps::OutcomeOf(hand, mine)}, true);
        learner.Observe(hand, mine);
        past.push_back({hand, mine});
    }
    history.trustWins = learner.trustWins();
    history.trustLosses = learner.trustLosses();
    history.trustDraws = learner.trustDraws();
    return {history, learner};
}

} // namespace rpstest
