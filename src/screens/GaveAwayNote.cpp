#include "screens/GaveAwayNote.hpp"

#include "computer/CleverComputer.hpp"
#include "computer/Insight.hpp"
#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "rules/Judges.hpp"

namespace rps {

namespace {

// The match's announcement when the computer has won it.
constexpr const char* kComputerWins = "COMPUTER WINS THE GAME!";

} // namespace

std::string GaveAwayText(const GameManager& match, bool clever, const std::string& reason) {
    if (!clever || match.isTwoPlayer || !match.hasWon) {
        return "";
    }
    return rules::JudgeMatch(match.score(), false) == rules::MatchOutcome::Computer ? reason : "";
}

void GaveAwayNote::OnFirstFrame() {
    // The history as the match's last round found it: that round is kept as the screen is
    // left.
    if (const auto clever = engine().Service<CleverComputer>(); clever && clever->IsChosen()) {
        reason_ = GaveAwayLine(ReadInsight(clever->history(), clever->learner()));
    }
}

void GaveAwayNote::OnFrame() {
    if (!line) {
        return;
    }
    const auto match = engine().Service<GameManager>();
    const bool shown = match && !reason_.empty() && WinnerText && WinnerText->color.a > 0 &&
                       WinnerText->text == kComputerWins;
    line->text = shown ? GaveAwayText(*match, true, reason_) : "";
}

} // namespace rps
