/*
 * Builds the settings screen reached from the menu around the same panel a paused match uses.
 */
#include "audio/Sound.hpp"
#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "content/SettingsPanel.hpp"
#include "match/SceneNames.hpp"

namespace content {

// The settings from the menu: the rows, and BACK (or Esc) to the menu.
void BuildSettings(platform::Engine& engine) {
    MakeBackdrop(engine);
    MakeText(engine, "SettingsTitle", {340, 30, 600, 80}, "SETTINGS", 60, kYellow);
    // No parent: the rows sit at the scene's root.
    MakeSettingsPanel(engine, nullptr);
    auto& back = MakeButton(engine, "Back", {24, 24, 186, 64}, "BACK", "Settings.Back",
                            [&engine](const std::string&) {
                                // Looked up at the moment of the press; without a sound service
                                // the cue is skipped and the menu still loads.
                                if (auto* sound = engine.Service<rps::Sound>().get()) {
                                    sound->UI4->Play();
                                }
                                engine.LoadScene(rps::scene::kMenu);
                            });
    back.primary = true;
}

} // namespace content
