/*
 * Runs the sound services inside a simulated engine and checks that a volume stays the same in the
 * mixer, the stored preferences and the component's field. Most tests advance the engine frame by
 * frame, because registration and the refresh of the fields happen in a frame, while setters act
 * at once. Two extra scenes bring in duplicate services, to show that the first ones remain in
 * charge. The last test uses a scene of its own, whose mixer exposes only one parameter.
 */
#include "audio/Sound.hpp"

#include "../support/World.hpp"
#include "content/Services.hpp"
#include "platform/Preferences.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using rps::MusicPlay;
using rps::Sound;
using rpstest::World;
using rpstest::WorldOptions;
using ::testing::IsEmpty;
using Levels = std::map<std::string, float>;

// One volume in its three places: the mixer parameter, the preference and the field.
struct Volume {
    const char* parameter;
    const char* key;
    // Pointers to members let one loop drive all three volumes through the same checks. A row must
    // pair the setter, getter and field of the same volume.
    void (Sound::*set)(float);
    float (Sound::*get)() const;
    float Sound::*field;
};

constexpr Volume kVolumes[] = {
    {"masterVol", "MasterVolume", &Sound::SetMaster, &Sound::GetMaster, &Sound::master},
    {"sfxVol", "SFXVolume", &Sound::SetSFX, &Sound::GetSFX, &Sound::sfx},
    {"musicVol", "MusicVolume", &Sound::SetMusic, &Sound::GetMusic, &Sound::music},
};

float Level(const platform::AudioMixer& mixer, const std::string& parameter) {
    // None of the tests sets this value, so a lookup that leaves it untouched also fails the
    // caller's comparison.
    float value = 1234;
    EXPECT_TRUE(mixer.GetFloat(parameter, value)) << parameter;
    return value;
}

class SoundTest : public ::testing::Test {
protected:
    static WorldOptions Options() {
        WorldOptions options;
        // The services' scene again, as a scene that carries them would be loaded once more.
        options.scenes.builders["Again"] = content::AddServices;
        // A second Sound with a separate mixer. Its parameters start at -5, a level no preference
        // holds here, so any change shows that the new Sound wrote to it.
        options.scenes.builders["Duplicate"] = [](platform::Engine& engine) {
            auto& sound = engine.CreateObject("AnotherSound").AddComponent<Sound>();
            auto& mixer = engine.Mixer("Other", {"masterVol", "sfxVol", "musicVol"});
            for (const char* p : {"masterVol", "sfxVol", "musicVol"}) {
                mixer.SetFloat(p, -5);
            }
            sound.soundMix = &mixer;
        };
        return options;
    }
    SoundTest() : world(Options()) {}
    // Each fixture test also fails if its world has logged an error by the end. Worlds built
    // inside a test body have to check this themselves.
    void TearDown() override { EXPECT_THAT(world.Errors(), IsEmpty()); }

    platform::AudioMixer& mixer() { return content::MasterMixer(world.engine()); }
    Sound& sound() { return *world.engine().Service<Sound>(); }
    // What a later launch would read from the disk.
    float Stored(const std::string& key) {
        // A new Preferences object on the same path sees only what reached the file, not a value
        // held just in the engine's own instance.
        platform::CapturingLog log;
        return platform::Preferences(world.engine().files(), log, world.PreferencesPath())
            .GetFloat(key);
    }

    World world;
};

TEST_F(SoundTest, RegistersOnItsFirstFrameAndAppliesTheStoredVolumes) {
    const struct {
        const char* name;
        Levels stored;
    } cases[] = {
        {"fresh installation", {}},
        {"stored volumes", {{"MasterVolume", -20}, {"SFXVolume", -80}, {"MusicVolume", -7.5f}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case needs its own world, since the stored volumes must be in place before Start.
        World fresh(Options());
        for (const auto& [key, value] : k.stored) {
            fresh.engine().preferences().SetFloat(key, value);
        }
        fresh.engine().Start();
        EXPECT_FALSE(fresh.engine().Service<Sound>()) << "not on creation";
        auto& master = content::MasterMixer(fresh.engine());
        for (const auto& v : kVolumes) {
            // 5 matches neither the default 0 nor any stored level, so the checks below pass only
            // if the first frame really wrote to the mixer, even on a fresh installation.
            master.SetFloat(v.parameter, 5);
        }

        fresh.Frames(1);
        ASSERT_TRUE(fresh.engine().Service<Sound>());
        EXPECT_EQ(fresh.engine().Service<Sound>()->object().scene(), "DontDestroyOnLoad");
        for (const auto& v : kVolumes) {
            // A preference that was never stored counts as 0, which is full level.
            const float expected = k.stored.contains(v.key) ? k.stored.at(v.key) : 0.0f;
            EXPECT_EQ(Level(master, v.parameter), expected) << v.parameter;
            EXPECT_EQ(fresh.engine().Service<Sound>().get()->*v.field, expected) << v.key;
        }
        EXPECT_THAT(fresh.Errors(), IsEmpty());
    }
}

TEST_F(SoundTest, ASetterAppliesAtOnceStoresAndSavesAndTheFieldFollowsNextFrame) {
    world.Frames(1);
    float value = -80;
    for (const auto& v : kVolumes) {
        SCOPED_TRACE(v.key);
        // The three volumes get -70, -60 and -50, so a setter that reached another volume's
        // parameter or key would not match.
        value += 10;
        (sound().*v.set)(value);
        EXPECT_EQ(Level(mixer(), v.parameter), value);
        EXPECT_EQ(world.engine().preferences().GetFloat(v.key), value);
        EXPECT_EQ(Stored(v.key), value);
        EXPECT_EQ((sound().*v.get)(), value);
        EXPECT_EQ(sound().*v.field, 0) << "the field mirrors the store once a frame";
        world.Frames(1);
        EXPECT_EQ(sound().*v.field, value);
    }
}

TEST_F(SoundTest, ResetVolumesBringsAllThreeBackToFullLevel) {
    world.Frames(1);
    sound().SetMaster(-20);
    sound().SetSFX(-80);
    sound().SetMusic(-80);
    // This frame moves the fields away from 0. Without it they would still hold their initial 0
    // and the last loop would prove nothing about the reset.
    world.Frames(1);
    sound().ResetVolumes();
    for (const auto& v : kVolumes) {
        SCOPED_TRACE(v.key);
        EXPECT_EQ(Level(mixer(), v.parameter), 0);
        EXPECT_EQ(world.engine().preferences().GetFloat(v.key), 0);
        EXPECT_EQ(Stored(v.key), 0);
    }
    world.Frames(1);
    for (const auto& v : kVolumes) {
        EXPECT_EQ(sound().*v.field, 0) << v.key;
    }
}

TEST_F(SoundTest, ASecondSoundSetsItsOwnMixerOnceThenGoes) {
    world.Frames(1);
    Sound* first = world.engine().Service<Sound>().get();
    sound().SetMaster(-20);
    sound().SetSFX(-80);
    sound().SetMusic(-10);
    // Set on the mixer directly, so the preference stays at -80. If the stored volumes were
    // applied to this mixer again, -3 would turn into -80.
    mixer().SetFloat("sfxVol", -3); // what the registered service's mixer has must stay

    world.engine().LoadScene("Duplicate");
    // The scene is loaded in the first frame and its objects live through their creation frame in
    // the second, where the extra Sound applies the volumes and is removed.
    world.Frames(2);
    ASSERT_EQ(world.engine().activeScene(), "Duplicate");
    EXPECT_EQ(world.engine().Find("AnotherSound"), nullptr);
    EXPECT_EQ(world.engine().Service<Sound>().get(), first);
    const auto* other = world.engine().FindMixer("Other");
    ASSERT_NE(other, nullptr);
    // The levels come from the preferences and replace the -5 the scene had set, so the second
    // Sound did its work before it went.
    EXPECT_EQ(other->parameters(),
              (Levels{{"masterVol", -20}, {"sfxVol", -80}, {"musicVol", -10}}));
    EXPECT_EQ(Level(mixer(), "sfxVol"), -3);
}

TEST_F(SoundTest, ServicesCarriedAgainLeaveTheFirstOnesAndTheMusicPlaysOnce) {
    world.engine().Start();
    // MusicPlay is available right after Start, whereas Sound has to wait for its first frame.
    // That is why the pointer to Sound is taken only after Frames(1).
    ASSERT_TRUE(world.engine().Service<MusicPlay>()) << "registered on creation";
    const MusicPlay* music = world.engine().Service<MusicPlay>().get();
    world.Frames(1);
    const Sound* first = world.engine().Service<Sound>().get();
    ASSERT_EQ(world.Played("music"), 1);

    world.engine().LoadScene("Again");
    world.Frames(1); // the load: the duplicates are created at the end of this frame
    world.Frames(1); // their creation frame
    EXPECT_EQ(world.Played("music"), 1);
    EXPECT_EQ(world.engine().Service<MusicPlay>().get(), music);
    EXPECT_EQ(world.engine().Service<Sound>().get(), first);
    int musicObjects = 0;
    for (const platform::Object* o : world.engine().Objects()) {
        musicObjects += o->name() == "BackgroundMusic" ? 1 : 0;
    }
    EXPECT_EQ(musicObjects, 1);
    // One object of that name is left, and comparing addresses shows it is the original and not a
    // replacement.
    EXPECT_EQ(&world.Object("BackgroundMusic"), &music->object());
}

TEST(SoundMixer, AParameterTheMixerDoesNotExposeChangesNothing) {
    WorldOptions options;
    options.scenes = {"Bare", {{"Bare", [](platform::Engine& engine) {
                                    auto& sound =
                                        engine.CreateObject("Sound").AddComponent<Sound>();
                                    sound.soundMix = &engine.Mixer("Bare", {"masterVol"});
                                }}}};
    World world(std::move(options));
    world.Frames(1);
    ASSERT_TRUE(world.engine().Service<Sound>());
    // The mixer has no sfxVol, so this call must not add one: parameters() still lists masterVol
    // alone. The volume is remembered all the same, and GetSFX returns -80.
    world.engine().Service<Sound>()->SetSFX(-80);
    world.engine().Service<Sound>()->SetMaster(-20);
    EXPECT_EQ(world.engine().FindMixer("Bare")->parameters(), (Levels{{"masterVol", -20}}));
    EXPECT_EQ(world.engine().Service<Sound>()->GetSFX(), -80);
    EXPECT_THAT(world.Errors(), IsEmpty());
}

} // namespace
