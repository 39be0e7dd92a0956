#include "program/Wiring.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "look/TestAdsWithOverlay.hpp"
#include "match/SceneNames.hpp"
#include "platform/BackgroundFiles.hpp"
#include "platform/Error.hpp"
#include "platform/TestAds.hpp"
#include "screens/Settings.hpp"
#include "screens/SpeedUpHint.hpp"

namespace app {

std::filesystem::path DataFolder(const CommandLine& options) {
    return options.dataDir.empty() ? platform::DefaultDataDir()
                                   : std::filesystem::path(options.dataDir);
}

void PrepareDataFolder(const CommandLine& options) {
    const std::filesystem::path folder = DataFolder(options);
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        throw platform::Error(folder.string() +
                              ": not a folder, so the game cannot keep its files there");
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw platform::Error(folder.string() + ": cannot create the data folder: " + ec.message());
    }
}

platform::EngineServices MakeServices(const CommandLine& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log, Saves saves) {
    platform::EngineServices s;
    s.log = log ? std::move(log) : std::make_unique<platform::Log>();
    if (saves == Saves::Background) {
        s.files = std::make_unique<platform::BackgroundFiles>(DataFolder(options), *s.log);
    } else {
        s.files = std::make_unique<platform::Files>(DataFolder(options));
    }
    s.preferences = std::make_unique<platform::Preferences>(
        *s.files, *s.log, s.files->PersistentDataPath() + "/preferences.json");
    s.audio = audio ? std::move(audio) : std::make_unique<platform::HeadlessAudio>();
    s.random = options.seed ? std::make_unique<platform::Random>(*options.seed)
                            : std::make_unique<platform::Random>();
    // No network here: the local test-mode provider stands in for the advertising SDK.
    if (options.adGameId == kNoAds) {
        s.ads = std::make_unique<platform::NoAds>();
    } else {
        s.ads = std::make_unique<TestAdsWithOverlay>();
    }
    s.settings["onlinePort"] = std::to_string(options.port);
    // Given, even empty, it is the identifier to check; only an absent one means the test one.
    if (options.adGameId && *options.adGameId != kNoAds) {
        s.settings[rps::BannerAdsInitialize::kGameIdSetting] = *options.adGameId;
    }
    return s;
}

InputNames GameInputNames() {
    return {rps::scene::kResult, rps::SpeedUpHint::kUsedKey, rps::setting::kQuickResult};
}

} // namespace app
