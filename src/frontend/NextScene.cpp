#include "frontend/NextScene.hpp"

#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"

namespace rps {

void NextScene::OnFrame() {
    time += engine().deltaTime();
    // Requested again every frame until the load takes effect; the last request wins.
    if (time >= 3.3f) {
        engine().LoadScene(rps::scene::kMenu);
    }
}

} // namespace rps
