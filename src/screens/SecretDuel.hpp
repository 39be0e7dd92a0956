#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <array>

namespace rps {

class TurnHandler;

// Player one's turn of a duo match on one keyboard, both players choosing at once with their
// own keys: each side's cards hide and its line reads "CHOSEN" once that side has chosen, so
// neither sees the other's hand; once both have, the match core takes them in the duo order
// (player one's, then player two's) and the result screen follows, as after the turn screens.
class SecretDuel : public platform::Component {
public:
    // Each side's cards, and its line under its name; index 0 is player one.
    std::array<platform::Ref<platform::Object>, 2> Cards;
    std::array<platform::Ref<platform::Text>, 2> StatusText;
    // The screen's controller, whose pause holds the choosing too.
    platform::Ref<TurnHandler> Turns;

    static constexpr const char* kChosen = "CHOSEN";

    // A card of player (1 or 2) was pressed with hand; the first choice of each side counts.
    void Choose(int player, int hand);
    // What each side has chosen so far; -1 while it has not.
    int chosen(int player) const { return chosen_[static_cast<std::size_t>(player - 1)]; }

private:
    std::array<int, 2> chosen_{-1, -1};
};

} // namespace rps
