#include "app/Game.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "app/Autoplay.hpp"
#include "app/Overlay.hpp"
#include "app/Window.hpp"
#include "content/Scenes.hpp"
#include "platform/TestAds.hpp"

#include <iostream>

namespace app {

platform::EngineServices MakeServices(const Options& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log) {
    platform::EngineServices s;
    s.log = log ? std::move(log) : std::make_unique<platform::Log>();
    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? platform::DefaultDataDir()
                                              : std::filesystem::path(options.dataDir);
    s.files = std::make_unique<platform::Files>(dataDir);
    s.preferences = std::make_unique<platform::Preferences>(
        *s.files, *s.log, s.files->PersistentDataPath() + "/preferences.json");
    s.audio = audio ? std::move(audio) : std::make_unique<platform::HeadlessAudio>();
    s.random = options.seed ? std::make_unique<platform::Random>(*options.seed)
                            : std::make_unique<platform::Random>();
    // No network here: the local test-mode provider stands in for the advertising SDK.
    s.ads = std::make_unique<TestAdsWithOverlay>();
    if (!options.adGameId.empty()) {
        s.settings[rps::BannerAdsInitialize::kGameIdSetting] = options.adGameId;
    }
    return s;
}

platform::SceneTable GameScenes() {
    return content::Scenes();
}

int RunGame(const Options& options) {
    std::function<void(platform::Engine&)> beforeFrame;
    if (options.autoplay) {
        auto player = std::make_shared<Autoplayer>(options.seed.value_or(1), std::cout);
        beforeFrame = [player](platform::Engine& engine) { player->BeforeFrame(engine); };
    }
    return RunWindowed(options, GameScenes(), MakeServices(options, nullptr), beforeFrame);
}

} // namespace app
