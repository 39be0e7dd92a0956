#include "content/Build.hpp"
#include "content/Scenes.hpp"

namespace content {

void BuildStats(platform::Engine& engine) {
    MakeBackdrop(engine);
    MakeButton(engine, "Back", {24, 24, 186, 64}, "BACK", "Scene.Menu",
               [&engine](const std::string&) { engine.LoadScene("Menu"); });
}

} // namespace content
