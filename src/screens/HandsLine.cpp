/*
 * Builds the caption that names a round's hands, and shows or hides that caption and the backing
 * images by watching another text. Each frame HandsLine takes the board from the match, lets the
 * rules pick the round and judge it, and copies its visibility from WinnerText. Nothing is kept
 * between frames, so a component that ran before the one colouring its text would show the
 * previous frame's state.
 */
#include "screens/HandsLine.hpp"

#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Object.hpp"
#include "rules/Judges.hpp"

namespace rps {

namespace {

constexpr platform::Color kInk{0.09f, 0.11f, 0.24f, 1};

// The hands of the round the announcement names: player one's and the other side's, which is
// player two's in duo mode and the computer's in solo mode.
std::string CurrentHands(const GameManager& g) {
    const rules::RoundHands hands = rules::CurrentHands(g.board());
    return HandsLineText(hands.playerOne, g.isTwoPlayer ? hands.playerTwo : hands.computer);
}

} // namespace

std::string HandsLineText(std::int32_t playerOne, std::int32_t other) {
    const rules::HandNames* a = rules::NamesOf(playerOne);
    const rules::HandNames* b = rules::NamesOf(other);
    // Both lookups are checked before judging, so everything below may dereference a and b.
    if (a == nullptr || b == nullptr) {
        return "";
    }
    const rules::RoundOutcome outcome =
        rules::JudgeRound({.playerOne = playerOne, .playerTwo = other});
    if (outcome == rules::RoundOutcome::Draw) {
        return "BOTH CHOSE " + std::string(a->caption);
    }
    const bool oneWins = rules::PlayerOneWon(outcome);
    const rules::HandNames& winner = oneWins ? *a : *b;
    const rules::HandNames& loser = oneWins ? *b : *a;
    // "Scissors" is a plural.
    const char* verb = winner.hand == rules::Hand::Scissor ? " BEAT " : " BEATS ";
    return std::string(winner.caption) + verb + std::string(loser.caption);
}

namespace {

// Any alpha above 0 counts, so a text still fading at 0.1 already shows its followers in full.
bool Shows(const platform::Text& text) {
    return text.object().activeInHierarchy() && text.color.a > 0 && !text.text.empty();
}

} // namespace

void HandsLine::OnFrame() {
    const GameManager* match = engine().Service<GameManager>().get();
    HandsText->text = match != nullptr ? CurrentHands(*match) : "";
    HandsText->color = kInk;
    // Must follow the colour assignment, which has just set the alpha back to kInk's 1.
    HandsText->color.a = WinnerText && Shows(*WinnerText) ? 1.0f : 0.0f;
}

void Backing::OnFrame() {
    image->color.a = text && Shows(*text) ? opacity : 0.0f;
}

} // namespace rps
