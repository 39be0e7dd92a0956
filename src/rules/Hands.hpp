#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The game's rules that every screen shares: plain values, no engine.
namespace rules {

// The hands as the choice slots store them.
enum class Hand : std::int32_t { Scissor = 1, Paper = 2, Rock = 3 };

// A choice slot that holds no hand yet.
inline constexpr std::int32_t kEmpty = -1;

constexpr std::int32_t ValueOf(Hand hand) {
    return static_cast<std::int32_t>(hand);
}

// True for the values 1 to 3; a slot may hold anything else (empty, or an odd stored value).
constexpr bool IsHand(std::int32_t value) {
    return value >= 1 && value <= 3;
}

// x beats y only for Scissor over Paper, Paper over Rock and Rock over Scissor; an empty slot or
// any value outside 1 to 3 beats nothing and is beaten by nothing.
constexpr bool Beats(std::int32_t x, std::int32_t y) {
    return (x == 1 && y == 2) || (x == 2 && y == 3) || (x == 3 && y == 1);
}

// The hand a choice button's argument names: the whole text a number from 1 to 3.
constexpr std::optional<std::int32_t> HandFromText(std::string_view text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '3') {
        return std::nullopt;
    }
    return text[0] - '0';
}

// What the game calls one hand in each place it shows or looks one up.
struct HandNames {
    Hand hand;
    std::string_view object;  // the choice card's object and the fighters' look: "Rock"
    std::string_view caption; // the card's caption and the lines that name the hand: "ROCK"
    std::string_view picture; // the card's and the fighters' picture: "hand_rock"
};

// In the order the turn screens lay the cards out, left to right; the keys 1, 2 and 3 follow it.
inline constexpr std::array<HandNames, 3> kHands = {{
    {Hand::Rock, "Rock", "ROCK", "hand_rock"},
    {Hand::Paper, "Paper", "PAPER", "hand_paper"},
    {Hand::Scissor, "Scissors", "SCISSORS", "hand_scissors"},
}};

// The names of the hand a slot holds; nullptr for a value that is no hand.
constexpr const HandNames* NamesOf(std::int32_t value) {
    for (const HandNames& names : kHands) {
        if (ValueOf(names.hand) == value) {
            return &names;
        }
    }
    return nullptr;
}

} // namespace rules
