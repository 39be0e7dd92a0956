#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// The statistics screen's controller: on its first frame it reloads both statistics files,
// recomputes the shares and writes the fifteen texts once, and the clever computer's record
// against the player; they are not refreshed afterwards.
class StatsTextUpdater : public platform::Component {
public:
    platform::Ref<platform::Text> soloGameWin;
    platform::Ref<platform::Text> soloRoundWin;
    platform::Ref<platform::Text> soloGameLose;
    platform::Ref<platform::Text> soloRoundLose;
    platform::Ref<platform::Text> soloGameDraw;
    platform::Ref<platform::Text> soloRoundDraw;
    platform::Ref<platform::Text> playerOneWin;
    platform::Ref<platform::Text> playerOneRoundWin;
    platform::Ref<platform::Text> playerTwoWin;
    platform::Ref<platform::Text> playerTwoRoundWin;
    platform::Ref<platform::Text> duoDraw;
    platform::Ref<platform::Text> duoRoundDraw;
    platform::Ref<platform::Text> rockPer;
    platform::Ref<platform::Text> paperPer;
    platform::Ref<platform::Text> scissorPer;
    // "CLEVER COMPUTER: 12 WON, 9 LOST, 5 DRAWN", over the rounds it played.
    platform::Ref<platform::Text> cleverRecord;
    // Under it, what the clever computer has learnt: the player's favourite hand, the habit it
    // reads best, and how often its guesses were right lately.
    platform::Ref<platform::Text> cleverFavourite;
    platform::Ref<platform::Text> cleverHabit;
    platform::Ref<platform::Text> cleverGuesses;

    // Plays UI4, then returns to the menu.
    void Back();

protected:
    void OnFirstFrame() override;
};

} // namespace rps
