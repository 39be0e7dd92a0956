#include "screens/HandsLine.hpp"

#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Object.hpp"

namespace rps {

namespace {

constexpr platform::Color kInk{0.09f, 0.11f, 0.24f, 1};

const char* HandName(std::int32_t hand) {
    switch (hand) {
    case 1:
        return "SCISSORS";
    case 2:
        return "PAPER";
    case 3:
        return "ROCK";
    default:
        return nullptr;
    }
}

// The hands of the round the announcement names: player one's and the other side's, which is
// player two's in duo mode and the computer's in solo mode.
std::string CurrentHands(const GameManager& g) {
    const RoundHands hands = HandsIn(g, CurrentRound(g));
    return HandsLineText(hands.playerOne, g.isTwoPlayer ? hands.playerTwo : hands.computer);
}

} // namespace

std::string HandsLineText(std::int32_t playerOne, std::int32_t other) {
    const char* a = HandName(playerOne);
    const char* b = HandName(other);
    if (a == nullptr || b == nullptr) {
        return "";
    }
    if (playerOne == other) {
        return std::string("BOTH CHOSE ") + a;
    }
    const bool oneWins = Beats(playerOne, other);
    const std::int32_t winner = oneWins ? playerOne : other;
    // "Scissors" is a plural.
    const char* verb = winner == 1 ? " BEAT " : " BEATS ";
    return std::string(oneWins ? a : b) + verb + (oneWins ? b : a);
}

namespace {

bool Shows(const platform::Text& text) {
    return text.object().activeInHierarchy() && text.color.a > 0 && !text.text.empty();
}

} // namespace

void HandsLine::OnFrame() {
    const GameManager* match = engine().Service<GameManager>().get();
    HandsText->text = match != nullptr ? CurrentHands(*match) : "";
    HandsText->color = kInk;
    HandsText->color.a = WinnerText && Shows(*WinnerText) ? 1.0f : 0.0f;
}

void Backing::OnFrame() {
    image->color.a = text && Shows(*text) ? opacity : 0.0f;
}

} // namespace rps
