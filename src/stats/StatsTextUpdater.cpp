/*
 * Fills the statistics screen once, on its first frame, and leaves it for the menu. The counters
 * come from the shared Stats instance, whose two halves are loaded first so that the texts show
 * what the files hold; the shares are then worked out, and only after that is each text built. The
 * clever computer's record comes from its own history instead.
 */
#include "stats/StatsTextUpdater.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "stats/NumberText.hpp"
#include "stats/Stats.hpp"

namespace rps {

void StatsTextUpdater::OnFirstFrame() {
    Stats& stats = *Stats::instance;
    // A damaged file throws here and leaves every text as the scene made it.
    stats.LoadDuo();
    stats.LoadSolo();
    // Has to follow LoadSolo, since the shares are derived from the choice counts: 1 rock in 3
    // choices gives a rockPercent of 33.3.
    stats.CalculatePercents();

    soloGameWin->text = "Games Won: " + CounterText(stats.soloGameWins);
    soloGameLose->text = " Games Lost: " + CounterText(stats.soloGameLosses);
    soloGameDraw->text = "Games Drawn: " + CounterText(stats.soloGameDraws);
    soloRoundWin->text = "Rounds Won: " + CounterText(stats.soloRoundWins);
    soloRoundLose->text = "Rounds Lost: " + CounterText(stats.soloRoundLosses);
    soloRoundDraw->text = "Rounds Drawn: " + CounterText(stats.soloRoundDraws);
    rockPer->text = "Rock Chosen: " + PercentText(stats.rockPercent) + "%";
    paperPer->text = "Paper Chosen: " + PercentText(stats.paperPercent) + "%";
    scissorPer->text = "Scissors Chosen: " + PercentText(stats.scissorsPercent) + "%";
    playerOneWin->text = "P1 Games Won: " + CounterText(stats.playerOneGameWins);
    playerTwoWin->text = "P2 Game Won: " + CounterText(stats.playerTwoGameWins);
    duoDraw->text = "Games Drawn: " + CounterText(stats.duoGameDraws);
    playerOneRoundWin->text = "P1 Rounds Won: " + CounterText(stats.playerOneRoundWins);
    playerTwoRoundWin->text = "P2 Rounds Won: " + CounterText(stats.playerTwoRoundWins);
    duoRoundDraw->text = "Rounds Drawn: " + CounterText(stats.duoRoundDraws);
    // Both the text and the computer may be absent; the text then keeps what it had, and the other
    // texts are already set.
    if (cleverRecord && CleverComputer::instance) {
        const SoloHistory& h = CleverComputer::instance->history();
        cleverRecord->text = "CLEVER COMPUTER: " + std::to_string(h.cleverWon) + " WON, " +
                             std::to_string(h.cleverLost) + " LOST, " +
                             std::to_string(h.cleverDrawn) + " DRAWN";
    }
}

void StatsTextUpdater::Back() {
    Sound::instance->UI4->Play();
    engine().LoadScene(rps::scene::kMenu);
}

} // namespace rps
