/*
 * Checks the headless audio's list of plays, the mixer's fixed set of parameters and the engine's
 * lookup of mixers by name.
 */
#include "platform/Audio.hpp"

#include "Recorder.hpp"
#include "platform/Engine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using rps_test::Harness;
using rps_test::OneScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Audio, HeadlessAudioRecordsThePlaysInOrder) {
    auto backend = std::make_unique<HeadlessAudio>();
    // Taken before the backend is moved into the services; the move passes on ownership and the
    // object stays where it is.
    HeadlessAudio& audio = *backend;
    EngineServices services;
    services.audio = std::move(backend);
    AudioSource* click = nullptr;
    AudioSource* music = nullptr;
    Harness h(OneScene([&](Engine& e) {
                  click = &e.CreateObject("click").AddComponent<AudioSource>();
                  click->clip = "click";
                  music = &e.CreateObject("music").AddComponent<AudioSource>();
                  music->clip = "theme";
                  music->playOnCreate = true;
              }),
              std::move(services));
    EXPECT_THAT(audio.played, IsEmpty());
    h.engine->Start();
    click->Play();
    click->Play();
    music->Play();
    // The first theme comes from playOnCreate during Start; repeated plays of one clip are listed
    // separately.
    EXPECT_THAT(audio.played, ElementsAre("theme", "click", "click", "theme"));
}

TEST(Audio, SettingAnUnexposedMixerParameterChangesNothing) {
    AudioMixer mixer("Main", {"sfxVolume", "musicVolume"});
    EXPECT_TRUE(mixer.SetFloat("musicVolume", -80));
    const auto before = mixer.parameters();
    EXPECT_FALSE(mixer.SetFloat("masterVolume", 5));
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", 5));
    EXPECT_EQ(mixer.parameters(), before);
    // A value no parameter has, so that a failed GetFloat can be seen to leave it alone.
    float value = 123;
    EXPECT_FALSE(mixer.GetFloat("masterVolume", value));
    EXPECT_EQ(value, 123);
    EXPECT_TRUE(mixer.GetFloat("musicVolume", value));
    EXPECT_EQ(value, -80);
}

TEST(Audio, TheEngineKeepsOneMixerPerName) {
    Harness h(OneScene());
    AudioMixer& first = h.engine->Mixer("Main", {"sfxVolume"});
    first.SetFloat("sfxVolume", -10);
    // Asking again must return the same mixer, or the volume set above would be lost to later
    // callers.
    EXPECT_EQ(&h.engine->Mixer("Main", {"sfxVolume"}), &first);
    EXPECT_EQ(h.engine->FindMixer("Main"), &first);
    EXPECT_EQ(h.engine->FindMixer("Other"), nullptr);
}

} // namespace
