#pragma once

#include "computer/Ensemble.hpp"
#include "platform/Random.hpp"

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
    auto mirror = std::make_shared<rps::Ensemble>();
    return {"leads the computer on, then beats it",
            [mirror](const std::vector<PlayedRound>& past, std::mt19937_64&) {
                if (past.empty()) {
                    *mirror = rps::Ensemble();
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
    // The computer's share of the decided rounds, in percent.
    double Share() const { return won + lost == 0 ? 0 : 100.0 * won / (won + lost); }
};

// Plays `rounds` rounds of the clever computer, starting with no history, against the player.
inline Tally PlayAgainst(const SimulatedPlayer& player, int rounds, std::uint64_t seed) {
    rps::Ensemble computer;
    platform::Random random(seed);
    std::mt19937_64 habitRandom(seed + 1);
    std::vector<PlayedRound> past;
    Tally tally;
    for (int i = 0; i < rounds; ++i) {
        const int hand = player.next(past, habitRandom);
        const unsigned candidates = computer.Candidates();
        tally.uniform += candidates == rps::Ensemble::kAllHands ? 1 : 0;
        const int mine = rps::ChooseFrom(candidates, random);
        if (mine == hand) {
            ++tally.drawn;
        } else if (habits::BeatOf(hand) == mine) {
            ++tally.won;
        } else {
            ++tally.lost;
        }
        computer.Observe(hand, mine);
        past.push_back({hand, mine});
    }
    return tally;
}

} // namespace rpstest
