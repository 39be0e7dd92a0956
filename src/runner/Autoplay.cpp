#include "runner/Autoplay.hpp"

#include "input/CloseAdvertisement.hpp"
#include "input/Pressable.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "online/OnlineService.hpp"
#include "rules/Hands.hpp"

#include <ostream>

namespace app {

namespace {

std::string TextOf(platform::Engine& engine, const std::string& name) {
    const platform::Object* o = engine.Find(name);
    const auto* text = o != nullptr ? o->GetComponent<platform::Text>() : nullptr;
    return text != nullptr ? text->text : std::string();
}

} // namespace

Autoplayer::Autoplayer(std::uint64_t seed, std::ostream& out) : random_(seed), out_(out) {}

bool Autoplayer::Press(platform::Engine& engine, const std::string& name) {
    platform::Button* button = PressableButton(engine, name);
    if (button == nullptr) {
        return false;
    }
    engine.Click(*button);
    Pause();
    return true;
}

void Autoplayer::Pause() {
    // A person takes a moment on each screen.
    wait_ = std::uniform_real_distribution<float>(0.3f, 0.9f)(random_);
}

void Autoplayer::OnResult(platform::Engine& engine) {
    if (reported_) {
        return;
    }
    reported_ = true;
    ++rounds_;
    const auto* match = engine.Service<rps::GameManager>().get();
    const std::string round = TextOf(engine, "RoundText");
    out_ << "round " << rounds_ << ": " << round << ": " << TextOf(engine, "WinnerText") << '\n';
    if (match != nullptr && match->hasWon) {
        ++matches_;
        out_ << "match " << matches_ << " (" << (match->isTwoPlayer ? "duo" : "solo")
             << "): " << TextOf(engine, "WinnerText") << '\n';
    }
}

void Autoplayer::BeforeFrame(platform::Engine& engine) {
    if (engine.activeScene() != scene_) {
        scene_ = engine.activeScene();
        reported_ = false;
        wait_ = 0.5f;
    }
    // A splash already fading is on its way out (the menu comes at once under it): a second
    // press would only start its fade again. The screen under it is seen once it has gone.
    if (const platform::Object* splash = engine.Find("Splash");
        splash != nullptr && splash->activeInHierarchy() && splash->widgetGroup() != nullptr &&
        splash->widgetGroup()->alpha < 1) {
        wait_ = 0.5f;
        return;
    }
    wait_ -= engine.deltaTime() > 0 ? engine.deltaTime() : 1.0f / 60.0f;
    if (wait_ > 0) {
        return;
    }
    auto chance = [this](int percent) {
        return std::uniform_int_distribution<int>(1, 100)(random_) <= percent;
    };
    // A test advertisement or the splash may lie over any screen. The advertisement is no
    // button of the game: it is closed the way its own Close control does.
    if (CloseAdvertisement(engine)) {
        Pause();
        return;
    }
    if (Press(engine, "Splash")) {
        return;
    }
    // Online, the service opens the match from the menu and both sides go on together.
    const bool online = engine.Service<online::OnlineService>().get() != nullptr;
    if (scene_ == rps::scene::kMenu && online) {
        return;
    }
    if (scene_ == rps::scene::kMenu) {
        if (chance(10)) {
            Press(engine, chance(50) ? "Stats" : "Credits");
        } else {
            Press(engine, chance(50) ? "OnePlayer" : "TwoPlayers");
        }
    } else if (scene_ == rps::scene::kPlayerOneTurn || scene_ == rps::scene::kPlayerTwoTurn) {
        const int pick = std::uniform_int_distribution<int>(0, 2)(random_);
        Press(engine, std::string(rules::kHands[static_cast<std::size_t>(pick)].object));
    } else if (scene_ == rps::scene::kResult) {
        if (PressableButton(engine, "Reset") != nullptr) {
            OnResult(engine);
            const auto* match = engine.Service<rps::GameManager>().get();
            const bool decided = match != nullptr && match->hasWon;
            Press(engine, decided && !online && chance(30) ? "Menu" : "Reset");
        }
    } else if (scene_ == rps::scene::kStats || scene_ == rps::scene::kCredits) {
        Press(engine, "Back");
    }
}

} // namespace app
