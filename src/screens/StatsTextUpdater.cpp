#include "screens/StatsTextUpdater.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "computer/Insight.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "stats/NumberText.hpp"
#include "stats/Stats.hpp"

#include <cmath>
#include <initializer_list>
#include <iterator>

namespace rps {

namespace {

// What a half whose file could not be read shows in place of its numbers: the log line names
// the file and the fault, the screen only says what it means for the player.
void ShowUnreadable(std::initializer_list<platform::Ref<platform::Text>*> texts) {
    const char* caption[] = {"File could not be read", "It is kept aside"};
    std::size_t row = 0;
    for (auto* text : texts) {
        (*text)->text = row < std::size(caption) ? caption[row] : "";
        ++row;
    }
}

// A hand's share of the choices; with nothing chosen there is no share, and "NaN" would read
// as a fault, so a dash stands there.
std::string ChosenText(double percent) {
    return std::isnan(percent) ? "\u2013" : PercentText(percent) + "%";
}

} // namespace

void StatsTextUpdater::OnFirstFrame() {
    Stats& stats = *engine().Service<Stats>();
    // Each load reports its own failure; the half that did load is shown all the same.
    stats.LoadDuo();
    stats.LoadSolo();
    stats.CalculatePercents();

    if (stats.SoloUnreadable()) {
        ShowUnreadable({&soloGameWin, &soloGameLose, &soloGameDraw, &soloRoundWin, &soloRoundLose,
                        &soloRoundDraw, &rockPer, &paperPer, &scissorPer});
    } else {
        soloGameWin->text = "Games Won: " + CounterText(stats.soloGameWins);
        soloGameLose->text = " Games Lost: " + CounterText(stats.soloGameLosses);
        soloGameDraw->text = "Games Drawn: " + CounterText(stats.soloGameDraws);
        soloRoundWin->text = "Rounds Won: " + CounterText(stats.soloRoundWins);
        soloRoundLose->text = "Rounds Lost: " + CounterText(stats.soloRoundLosses);
        soloRoundDraw->text = "Rounds Drawn: " + CounterText(stats.soloRoundDraws);
        rockPer->text = "Rock Chosen: " + ChosenText(stats.rockPercent);
        paperPer->text = "Paper Chosen: " + ChosenText(stats.paperPercent);
        scissorPer->text = "Scissors Chosen: " + ChosenText(stats.scissorsPercent);
    }
    if (stats.DuoUnreadable()) {
        ShowUnreadable({&playerOneWin, &playerTwoWin, &duoDraw, &playerOneRoundWin,
                        &playerTwoRoundWin, &duoRoundDraw});
    } else {
        playerOneWin->text = "P1 Games Won: " + CounterText(stats.playerOneGameWins);
        playerTwoWin->text = "P2 Game Won: " + CounterText(stats.playerTwoGameWins);
        duoDraw->text = "Games Drawn: " + CounterText(stats.duoGameDraws);
        playerOneRoundWin->text = "P1 Rounds Won: " + CounterText(stats.playerOneRoundWins);
        playerTwoRoundWin->text = "P2 Rounds Won: " + CounterText(stats.playerTwoRoundWins);
        duoRoundDraw->text = "Rounds Drawn: " + CounterText(stats.duoRoundDraws);
    }
    if (cleverRecord && engine().Service<CleverComputer>()) {
        const SoloHistory& h = engine().Service<CleverComputer>()->history();
        cleverRecord->text = "CLEVER COMPUTER: " + std::to_string(h.cleverWon) + " WON, " +
                             std::to_string(h.cleverLost) + " LOST, " +
                             std::to_string(h.cleverDrawn) + " DRAWN";
        const Insight insight = ReadInsight(h, engine().Service<CleverComputer>()->learner());
        const std::pair<platform::Ref<platform::Text>*, std::string> lines[] = {
            {&cleverFavourite, FavouriteLine(insight)},
            {&cleverHabit, HabitLine(insight)},
            {&cleverGuesses, GuessesLine(insight)}};
        for (const auto& [text, line] : lines) {
            if (*text) {
                (*text)->text = line;
            }
        }
    }
}

void StatsTextUpdater::Back() {
    engine().Service<Sound>()->UI4->Play();
    engine().LoadScene(rps::scene::kMenu);
}

} // namespace rps
