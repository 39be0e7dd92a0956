#include "screens/MatchCelebration.hpp"

#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "screens/TurnHandler.hpp"

#include <string>

namespace rps {

namespace {

// When the round's text goes, a moment before the match's shows (TurnHandler's own threshold).
constexpr float kRoundTextGone = 1.1f;

} // namespace

void MatchCelebration::OnFrame() {
    if (!Turns || Turns->isPaused) {
        return;
    }
    if (elapsed_ >= 0) {
        elapsed_ += engine().deltaTime();
        return;
    }
    const GameManager* match = engine().Service<GameManager>().get();
    if (match != nullptr && match->hasWon && Turns->timeForTextLeft() < kRoundTextGone) {
        Begin();
    }
}

void MatchCelebration::Begin() {
    const GameManager& match = *engine().Service<GameManager>();
    const rules::Score score = match.score();
    const int other = match.isTwoPlayer ? score.playerTwo : score.computer;
    const rules::MatchOutcome outcome = rules::JudgeMatch(score, match.isTwoPlayer);
    winner_ = outcome == rules::MatchOutcome::Drawn ? rules::MatchOutcome::None : outcome;
    elapsed_ = 0;
    // Made only now, so that a result screen without a decided match carries none of it. Under
    // the track, on a dark plate of its own that keeps it readable over the ring.
    constexpr platform::Rect kBox{430, 224, 420, 64};
    auto& plate = engine().CreateObject("FinalScorePlate");
    plate.rect = kBox;
    auto& image = plate.AddComponent<platform::Image>();
    image.sprite = "panel";
    image.color = {1, 1, 1, 0.92f};
    auto& text = engine().CreateObject("FinalScore");
    text.rect = platform::Rect{kBox.x + 16, kBox.y + 4, kBox.w - 32, kBox.h - 8};
    auto& widget = text.AddComponent<platform::Text>();
    widget.text =
        "FINAL SCORE  " + std::to_string(score.playerOne) + " \u2013 " + std::to_string(other);
    widget.fontSize = 40;
    widget.color = {1, 0.9f, 0, 1};
}

} // namespace rps
