#include "screens/HandsLine.hpp"

#include "match/GameManager.hpp"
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
// player two's in duo mode and the computer's in solo mode (the unused side's slots hold -1).
std::string CurrentHands(const GameManager& g) {
    std::int32_t a = -1;
    std::int32_t other = -1;
    if (g.player1Choose != -1 && g.player1Choose2 == -1) {
        a = g.player1Choose;
        other = g.isTwoPlayer ? g.player2Choose : g.botChoose;
    } else if (g.player1Choose2 != -1 && g.player1Choose3 == -1) {
        a = g.player1Choose2;
        other = g.isTwoPlayer ? g.player2Choose2 : g.botChoose2;
    } else if (g.player1Choose3 != -1) {
        a = g.player1Choose3;
        other = g.isTwoPlayer ? g.player2Choose3 : g.botChoose3;
    }
    return HandsLineText(a, other);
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
    const GameManager* match = GameManager::instance.get();
    HandsText->text = match != nullptr ? CurrentHands(*match) : "";
    HandsText->color = kInk;
    HandsText->color.a = WinnerText && Shows(*WinnerText) ? 1.0f : 0.0f;
}

void Backing::OnFrame() {
    image->color.a = text && Shows(*text) ? opacity : 0.0f;
}

} // namespace rps
