/*
 * Turns the parsed command line into the paths and services the engine runs on. The data folder
 * comes first: the settings file, the save store and the messages about failures are all derived
 * from it. PrepareDataFolder makes that folder or throws, while MakeServices picks one
 * implementation of each service from the options and the caller's choice of saving, building the
 * log first, then the files, then the preferences that use both.
 */
#include "program/Wiring.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "look/TestAdsWithOverlay.hpp"
#include "match/SceneNames.hpp"
#include "platform/BackgroundFiles.hpp"
#include "platform/Error.hpp"
#include "platform/MemoryFiles.hpp"
#include "platform/TestAds.hpp"
#include "platform/UserFolders.hpp"
#include "screens/Settings.hpp"
#include "screens/SpeedUpHint.hpp"

namespace app {

std::filesystem::path DataFolder(const CommandLine& options) {
    return options.dataDir.empty() ? platform::DefaultDataDir()
                                   : std::filesystem::path(options.dataDir);
}

void PrepareDataFolder(const CommandLine& options) {
    const std::filesystem::path folder = DataFolder(options);
    if (folder.empty()) {
        throw platform::Error("no home folder: HOME is not set and the user database has no "
                              "home for this user, so the game has nowhere to keep its files");
    }
    // The overloads taking an error code keep these tests from throwing. What they leave in ec
    // does not matter, since create_directories sets it afresh, and an existing folder is no error
    // there.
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

namespace {

// Where the settings belong, whether they are there yet or not.
std::filesystem::path SettingsFile(const CommandLine& options) {
    // --data-dir wins over a known configuration folder: given /tmp/a, the settings are
    // /tmp/a/preferences.json. Without either, they share the data folder.
    const std::filesystem::path config = platform::ConfigHome();
    return !options.dataDir.empty() || config.empty() ? DataFolder(options) / "preferences.json"
                                                      : config / "rps-duel" / "preferences.json";
}

} // namespace

std::filesystem::path PreferencesFile(const CommandLine& options, platform::Log& log) {
    std::filesystem::path file = SettingsFile(options);
    std::filesystem::path inData = DataFolder(options) / "preferences.json";
    // Four cases leave nothing to move. With no data folder, inData would be a bare relative name
    // and could match a file in the current directory, so that is ruled out before it is looked
    // up. A settings file already at the new place wins, and the old one is left alone.
    std::error_code ec;
    if (file == inData || DataFolder(options).empty() || std::filesystem::exists(file, ec) ||
        !std::filesystem::is_regular_file(inData, ec)) {
        return file;
    }
    // The rename fails unless the target's folder exists.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!ec) {
        std::filesystem::rename(inData, file, ec);
    }
    // A rename cannot cross file systems, so the file is copied and the old one removed only once
    // the copy succeeded. A failed removal is forgotten: the new file is complete, and the next
    // start finds it first. A failed copy leaves ec set for the report below.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        if (std::filesystem::copy_file(inData, file, ec) && !ec) {
            std::filesystem::remove(inData, ec);
            ec.clear();
        }
    }
    if (ec) {
        log.Line(inData.string() + ": cannot move the settings to " + file.string() + ": " +
                 ec.message() + "; they are read where they are");
        return inData;
    }
    return file;
}

platform::EngineServices MakeServices(const CommandLine& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log, Saves saves) {
    platform::EngineServices s;
    // Made before everything else because the file and preference stores below are given a
    // reference to it. The object stays where it is when s is returned, as only the pointer to it
    // moves.
    s.log = log ? std::move(log) : std::make_unique<platform::Log>();
    std::filesystem::path preferences;
    if (saves == Saves::InMemory) {
        // Nothing moves: the settings are read where they are, and stay there.
        preferences = SettingsFile(options);
        const std::filesystem::path inData = DataFolder(options) / "preferences.json";
        std::error_code ec;
        // The same conditions as in PreferencesFile, but the old file is chosen instead of moved,
        // so this mode writes nothing to disk here.
        if (!DataFolder(options).empty() && !std::filesystem::exists(preferences, ec) &&
            std::filesystem::is_regular_file(inData, ec)) {
            preferences = inData;
        }
        s.files = std::make_unique<platform::MemoryFiles>(DataFolder(options));
    } else {
        preferences = PreferencesFile(options, *s.log);
        if (saves == Saves::Background) {
            s.files = std::make_unique<platform::BackgroundFiles>(DataFolder(options), *s.log);
        } else {
            s.files = std::make_unique<platform::Files>(DataFolder(options));
        }
    }
    s.preferences = std::make_unique<platform::Preferences>(*s.files, *s.log, preferences.string());
    s.audio = audio ? std::move(audio) : std::make_unique<platform::HeadlessAudio>();
    s.random = options.seed ? std::make_unique<platform::Random>(*options.seed)
                            : std::make_unique<platform::Random>();
    // No network here: the local test-mode provider stands in for the advertising SDK.
    if (!kAdsBuilt || options.adGameId == kNoAds) {
        // Only an identifier that asks for advertisements is worth a line; an absent one and
        // kNoAds already get what they want.
        if (!kAdsBuilt && options.adGameId && *options.adGameId != kNoAds) {
            s.log->Line("--ad-game-id " + *options.adGameId +
                        ": this build has no advertisements; the option is ignored");
        }
        s.ads = std::make_unique<platform::NoAds>();
    } else {
        s.ads = std::make_unique<TestAdsWithOverlay>();
    }
    // Settings are text, so the port goes in as its decimal digits.
    s.settings["onlinePort"] = std::to_string(options.port);
    // Given, even empty, it is the identifier to check; only an absent one means the test one.
    if (kAdsBuilt && options.adGameId && *options.adGameId != kNoAds) {
        s.settings[rps::BannerAdsInitialize::kGameIdSetting] = *options.adGameId;
    }
    return s;
}

// The names are matched by position, so their order here must follow InputNames.
InputNames GameInputNames() {
    return {rps::scene::kResult, rps::SpeedUpHint::kUsedKey, rps::setting::kQuickResult, "Pause"};
}

} // namespace app
