#include "screens/SecretDuel.hpp"

#include "audio/Sound.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "screens/TurnHandler.hpp"

namespace rps {

void SecretDuel::Choose(int player, int hand) {
    if (player < 1 || player > 2 || (Turns && Turns->isPaused)) {
        return;
    }
    const auto side = static_cast<std::size_t>(player - 1);
    GameManager& match = *engine().Service<GameManager>();
    if (chosen_[side] != -1 || !match.player1Turn) {
        return;
    }
    chosen_[side] = hand;
    // The same click for every hand, so the other player hears that, not what.
    engine().Service<Sound>()->UI3->Play();
    Cards[side]->SetActive(false);
    StatusText[side]->text = kChosen;
    if (chosen_[0] == -1 || chosen_[1] == -1) {
        return;
    }
    match.Player1Choose(chosen_[0]);
    match.Player2Choose(chosen_[1]);
    // Straight on to the result: the second turn has been played here.
    engine().LoadScene(scene::kResult);
}

} // namespace rps
