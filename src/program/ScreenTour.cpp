/*
 * Plays through the game's screens by pressing their buttons, and collects the plan the renderer
 * gathers while drawing them. SurveyScreens sets up an engine and a renderer on an off-screen
 * surface, then repeats three steps: the tour may press a button, the engine runs one frame, the
 * renderer draws it. The tour finds its way by the active scene and by counts of menu visits and
 * turns, which outlast scene changes.
 */
#include "program/ScreenTour.hpp"

#include "content/Scenes.hpp"
#include "input/Pressable.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "program/GameHooks.hpp"
#include "program/Wiring.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <array>
#include <memory>
#include <unistd.h>

namespace app {

namespace {

// Long enough for a screen's entrance to settle before the press.
constexpr float kPause = 0.6f;
// The tour takes about two minutes of game time; a tour still going after this is stuck.
constexpr int kMostFrames = 60 * 60 * 10;

} // namespace

// The pause restarts only after a real press. When the button can't be pressed, wait_ stays run
// out and the caller tries again on the next frame.
bool ScreenTour::Press(platform::Engine& engine, const std::string& name) {
    platform::Button* button = PressableButton(engine, name);
    if (button == nullptr) {
        return false;
    }
    engine.Click(*button);
    wait_ = kPause;
    return true;
}

// Returns false once the tour is over, which ends the caller's loop. A new scene restarts the
// pause, and a menu visit is counted on arrival, not on each frame spent there.
bool ScreenTour::BeforeFrame(platform::Engine& engine) {
    if (done_) {
        return false;
    }
    if (engine.activeScene() != scene_) {
        scene_ = engine.activeScene();
        wait_ = kPause;
        if (scene_ == rps::scene::kMenu) {
            ++menuVisits_;
        }
    }
    // The same step the engine is given per frame, so a pause of 0.6 lasts about 36 frames.
    wait_ -= 1.0f / 60;
    if (wait_ > 0) {
        return true;
    }
    if (Press(engine, "Splash")) {
        return true;
    }
    if (scene_ == rps::scene::kMenu) {
        static constexpr std::array<const char*, 6> kFromMenu = {
            "Stats", "Credits", "Online", "SettingsButton", "OnePlayer", "TwoPlayers"};
        // Visit 1 presses "Stats", visit 6 "TwoPlayers"; the seventh arrival finds the list used
        // up and ends the tour.
        if (menuVisits_ > static_cast<int>(kFromMenu.size())) {
            done_ = true;
            return false;
        }
        Press(engine, kFromMenu[static_cast<std::size_t>(menuVisits_ - 1)]);
    } else if (scene_ == rps::scene::kPlayerOneTurn || scene_ == rps::scene::kPlayerTwoTurn) {
        // Two players: rock and rock (a draw), paper over rock, rock under paper, scissors over
        // paper; the computer meets the same hands in turn.
        static constexpr std::array<const char*, 8> kHands = {"Rock", "Rock",  "Paper",    "Rock",
                                                              "Rock", "Paper", "Scissors", "Paper"};
        // The turn counts only when the hand was pressed, so a missed press repeats the same hand.
        // The count runs on from one match to the next and wraps: turn 9 is "Rock" again.
        if (Press(engine, kHands[static_cast<std::size_t>(turns_) % kHands.size()])) {
            ++turns_;
        }
    } else if (scene_ == rps::scene::kResult) {
        // Nothing is pressed until "Reset" can be; then a won match goes back to the menu and any
        // other plays another round.
        if (PressableButton(engine, "Reset") != nullptr) {
            const auto* match = engine.Service<rps::GameManager>().get();
            Press(engine, match != nullptr && match->hasWon ? "Menu" : "Reset");
        }
    } else {
        Press(engine, "Back");
    }
    return true;
}

std::string SurveyScreens(const std::filesystem::path& assetsDir) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(platform::kCanvasWidth), static_cast<int>(platform::kCanvasHeight), 32,
        SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = canvas != nullptr ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    if (sdl == nullptr) {
        // Also reached when the surface itself failed; SDL_FreeSurface accepts null.
        SDL_FreeSurface(canvas);
        return {};
    }
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(platform::kCanvasWidth),
                             static_cast<int>(platform::kCanvasHeight));
    // The process id keeps two surveys running at once out of each other's folder.
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("rps-duel-survey-" + std::to_string(::getpid()));
    std::string plan;
    {
        // This block ends the renderer and the engine before the SDL renderer is destroyed and the
        // data folder removed.
        CommandLine options;
        options.dataDir = dataDir.string();
        options.seed = 1;
        options.adGameId = kNoAds;
        platform::Engine engine(content::Scenes(),
                                MakeServices(options, std::make_unique<platform::HeadlessAudio>()));
        engine.Start();
        platform::Log log;
        Renderer renderer(sdl, log, assetsDir, "");
        renderer.SetHooks(GameRendererHooks());
        renderer.SetSurveying(true);
        ScreenTour tour;
        for (int frame = 0; frame < kMostFrames && tour.BeforeFrame(engine); ++frame) {
            engine.Frame(1.0f / 60);
            renderer.Draw(engine, {});
        }
        plan = renderer.PlanText();
    }
    // With an error code, a failed removal doesn't throw, and the plan is still returned.
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(canvas);
    return plan;
}

} // namespace app
