#include "screens/Settings.hpp"

#include "../support/World.hpp"
#include "audio/Sound.hpp"
#include "content/Scenes.hpp"
#include "window/Window.hpp"

#include <gtest/gtest.h>

namespace {

using rpstest::World;

// Each step is the level it names, and any audible level shows at least one step, as the
// menu's switch shows it audible.
TEST(Settings, VolumeStepsAndDecibelsAgree) {
    for (int step = 0; step <= rps::kVolumeSteps; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(rps::VolumeStepOf(rps::DecibelsOf(step)), step);
    }
    EXPECT_EQ(rps::DecibelsOf(0), -80);
    EXPECT_EQ(rps::DecibelsOf(rps::kVolumeSteps), 0);
    EXPECT_EQ(rps::VolumeStepOf(-80), 0);
    EXPECT_EQ(rps::VolumeStepOf(-79), 1);
    EXPECT_EQ(rps::VolumeStepOf(-6.02f), 5);
    EXPECT_EQ(rps::VolumeStepOf(3), rps::kVolumeSteps) << "louder than full stays at the top";
}

std::unique_ptr<World> AtMenu() {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.adverts = false;
    auto world = std::make_unique<World>(std::move(options));
    world->engine().Start();
    world->Until("Menu");
    world->Press("Splash");
    world->Seconds(0.6);
    return world;
}

// Every setting is stored under its key and saved at once; the effects slider and the menu's
// mute switch set the same level.
TEST(Settings, TheScreenStoresEverySettingAndTheMenuFollowsTheVolumes) {
    auto world = AtMenu();
    world->Press("SettingsButton");
    world->Until("Settings");
    for (int i = 0; i < rps::kVolumeSteps; ++i) {
        world->Press("EffectsDown");
    }
    world->Press("MusicDown");
    for (const char* name : {"Fullscreen", "ReducedMotion", "QuickResult", "SecretKeys"}) {
        world->Press(name);
    }
    EXPECT_EQ(world->TextOf("FullscreenText"), "ON");
    EXPECT_EQ(world->TextOf("ReducedMotionText"), "ON");
    EXPECT_EQ(world->TextOf("QuickResultText"), "QUICK");
    EXPECT_EQ(world->TextOf("SecretKeysText"), "SECRET KEYS");

    const std::string saved = [&] {
        std::ifstream in(world->PreferencesPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const auto stored = platform::ParsePreferences(saved, world->PreferencesPath());
    EXPECT_EQ(stored.at(rps::Sound::kSfxKey), -80);
    EXPECT_EQ(stored.at(rps::Sound::kMusicKey), rps::DecibelsOf(rps::kVolumeSteps - 1));
    for (const char* key : {rps::setting::kReducedMotion, rps::setting::kQuickResult,
                            rps::setting::kSecretKeys, rps::setting::kFullscreen}) {
        EXPECT_EQ(stored.at(key), 1) << key;
    }

    world->Press("Back");
    world->Until("Menu");
    world->Frames(1);
    EXPECT_TRUE(world->Active("muteSFX")) << "the slider at 0 is the mute level";
    EXPECT_TRUE(world->Active("Music"));
    world->Press("muteSFX");
    world->Press("SettingsButton");
    world->Until("Settings");
    EXPECT_EQ(world->Get<platform::Image>("EffectsStep10").color,
              world->Get<platform::Image>("EffectsStep1").color)
        << "unmuted on the menu: full level";
}

// The game's fullscreen setting is the key the window keeps and follows.
TEST(Settings, FullscreenIsTheWindowsOwnKey) {
    EXPECT_STREQ(rps::setting::kFullscreen, app::kFullscreenKey);
}

// A paused match offers the settings over itself; they close back to the paused screen, and
// a screen never paused carries none of it.
TEST(Settings, APausedMatchOpensTheSettingsOverItself) {
    auto world = AtMenu();
    world->Press("OnePlayer");
    world->Until("PlayerOneTurn");
    world->Seconds(0.5);
    EXPECT_EQ(world->engine().Find("PauseSettings"), nullptr);
    world->Press("Pause");
    EXPECT_TRUE(world->Active("PauseSettings"));
    world->Press("PauseSettings");
    EXPECT_TRUE(world->Active("SettingsLayer"));
    world->Press("ReducedMotion");
    EXPECT_TRUE(rps::Settings::IsOn(world->engine(), rps::setting::kReducedMotion));
    world->Press("Back");
    EXPECT_FALSE(world->Active("SettingsLayer"));
    EXPECT_EQ(world->engine().activeScene(), "PlayerOneTurn");
    world->Press("Resume");
    EXPECT_FALSE(world->Active("PauseSettings"));
    world->Press("Rock");
    world->Until("ResultScene");
}

} // namespace
