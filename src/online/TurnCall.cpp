/*
 * Remembers the scene-load count it last answered for, so staying on a turn screen reports once
 * and loading it again reports anew.
 */
#include "online/TurnCall.hpp"

#include "match/SceneNames.hpp"
#include "online/OnlineService.hpp"

namespace online {

bool TurnCall::Update(const platform::Engine& engine) {
    if (!engine.Service<OnlineService>() || engine.activeScene() != rps::scene::kPlayerOneTurn ||
        engine.sceneLoads() == called_) {
        return false;
    }
    called_ = engine.sceneLoads();
    return true;
}

} // namespace online
