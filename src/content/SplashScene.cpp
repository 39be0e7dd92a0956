#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"
#include "frontend/NextScene.hpp"

namespace content {

// The first scene: the persistent services, and the intro timer that moves on to the menu.
void BuildSplash(platform::Engine& engine) {
    AddServices(engine);
    engine.CreateObject("NextScene").AddComponent<rps::NextScene>();
    MakeBackdrop(engine);
    MakeText(engine, "Title", {140, 250, 1000, 160}, "RPS DUEL", 120, kYellow);
}

} // namespace content
