#include "frontend/Credits.hpp"

#include "audio/Sound.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"

namespace rps {

void Credits::OnFrame() {
    creditScrollTime -= engine().deltaTime();
    // Requested again every frame until the load takes effect; the last request wins.
    if (creditScrollTime < 0) {
        engine().LoadScene(rps::scene::kMenu);
    }
}

void Credits::ToMenu() {
    engine().Service<Sound>()->UI4->Play();
    engine().LoadScene(rps::scene::kMenu);
}

} // namespace rps
