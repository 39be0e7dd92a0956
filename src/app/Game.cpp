/*
 * Builds the set of services the engine runs on from the command line and what the caller hands
 * in. Whatever is left out gets a default: a plain log, headless audio, the default data folder,
 * an unseeded random source. The order matters, because the file store may need the log, and the
 * preferences need both.
 */
#include "app/Game.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "app/Overlay.hpp"
#include "platform/BackgroundFiles.hpp"
#include "platform/TestAds.hpp"

namespace app {

platform::EngineServices MakeServices(const CommandLine& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log, Saves saves) {
    platform::EngineServices s;
    s.log = log ? std::move(log) : std::make_unique<platform::Log>();
    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? platform::DefaultDataDir()
                                              : std::filesystem::path(options.dataDir);
    if (saves == Saves::Background) {
        s.files = std::make_unique<platform::BackgroundFiles>(dataDir, *s.log);
    } else {
        s.files = std::make_unique<platform::Files>(dataDir);
    }
    // The preferences work through the objects s.log and s.files point to, so both must be set by
    // now.
    s.preferences = std::make_unique<platform::Preferences>(
        *s.files, *s.log, s.files->PersistentDataPath() + "/preferences.json");
    s.audio = audio ? std::move(audio) : std::make_unique<platform::HeadlessAudio>();
    s.random = options.seed ? std::make_unique<platform::Random>(*options.seed)
                            : std::make_unique<platform::Random>();
    // No network here: the local test-mode provider stands in for the advertising SDK.
    s.ads = std::make_unique<TestAdsWithOverlay>();
    s.settings["onlinePort"] = std::to_string(options.port);
    // Without an id the key stays absent instead of holding an empty text.
    if (!options.adGameId.empty()) {
        s.settings[rps::BannerAdsInitialize::kGameIdSetting] = options.adGameId;
    }
    return s;
}

} // namespace app
