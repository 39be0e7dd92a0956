#include "sound/SdlAudio.hpp"

#include "../support/TempDir.hpp"
#include "diskcache/DiskCache.hpp"
#include "platform/Engine.hpp"
#include "sound/Synth.hpp"

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace {

TEST(SdlAudio, DecibelsBecomeGainWithMinus80AsSilence) {
    const struct {
        float decibels;
        float gain;
    } cases[] = {{0, 1},   {-6.0206f, 0.5f}, {-20, 0.1f},           {-79.9f, 1.0116e-4f},
                 {-80, 0}, {-200, 0},        {std::nanf(""), 0.0f}, {6.0206f, 2.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(app::GainFromDecibels(c.decibels), c.gain, 1e-4f * std::max(c.gain, 1.0f))
            << c.decibels;
    }
}

TEST(SdlAudio, FollowsTheMasterMixerAndWarnsOnceForUnknownClips) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::CapturingLog log;
    std::unique_ptr<app::SdlAudio> audio = app::SdlAudio::Open(log);
    ASSERT_NE(audio, nullptr) << (log.lines.empty() ? "" : log.lines[0]);

    platform::Engine engine(
        {"A",
         {{"A", [](platform::Engine& e) {
               platform::AudioMixer& mixer = e.Mixer("Master", {"masterVol", "sfxVol", "musicVol"});
               mixer.SetFloat("masterVol", -6.0206f);
               mixer.SetFloat("sfxVol", -6.0206f);
               mixer.SetFloat("musicVol", -80);
           }}}});
    engine.Start();
    audio->ApplyMixer(engine, {"Master", "masterVol", "sfxVol", "musicVol"});
    EXPECT_NEAR(audio->effectsGain(), 0.25f, 1e-3f);
    EXPECT_EQ(audio->musicGain(), 0.0f);

    platform::Object& o = engine.CreateObject("Sounds");
    auto& source = o.AddComponent<platform::AudioSource>();
    for (const char* clip : {"UI2", "NoSuchCue", "NoSuchCue", "UI2"}) {
        source.clip = clip;
        audio->Play(source);
    }
    source.group = "music";
    audio->Play(source);
    audio->Stop(source);
    // Whether or not the cues were made yet, only the unknown one is reported.
    audio->FinishMaking();
    source.group.clear();
    for (const char* clip : {"UI2", "NoSuchCue"}) {
        source.clip = clip;
        audio->Play(source);
    }
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"no sound named \"NoSuchCue\"; it is not played"});
    audio.reset();
    SDL_Quit();
}

// The device closes on its own thread while the game goes on closing: sounds asked for meanwhile
// are no trouble, and once the audio is gone the device can be opened again.
TEST(SdlAudio, ClosingOnItsOwnThreadFreesTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::CapturingLog log;
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<app::SdlAudio> audio = app::SdlAudio::Open(log);
        ASSERT_NE(audio, nullptr) << (log.lines.empty() ? "" : log.lines[0]);
        audio->BeginClosing();
        audio->BeginClosing();
        platform::AudioSource source;
        source.clip = "UI2";
        audio->Play(source);
        audio.reset();
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    SDL_Quit();
}

// An advertisement and a window in the background each pause the sound; it goes on only once
// neither holds it.
TEST(SdlAudio, PausesForEitherReasonAndResumesWhenNeitherHolds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::CapturingLog log;
    std::unique_ptr<app::SdlAudio> audio = app::SdlAudio::Open(log);
    ASSERT_NE(audio, nullptr) << (log.lines.empty() ? "" : log.lines[0]);
    const struct {
        bool advertisement;
        bool background;
        bool paused;
    } steps[] = {{true, false, true},   {true, true, true},  {false, true, true},
                 {false, false, false}, {false, true, true}, {false, false, false}};
    for (const auto& step : steps) {
        audio->SetPaused(step.advertisement);
        audio->SetInBackground(step.background);
        EXPECT_EQ(audio->paused(), step.paused)
            << "advertisement " << step.advertisement << ", background " << step.background;
    }
    audio.reset();
    SDL_Quit();
}

// A first launch makes the music straight into the cache, the very samples of the music made
// whole; a cache that cannot be written is no trouble (the music is then held in memory). Each
// launch closes with its music reader stopped.
TEST(SdlAudio, AFirstLaunchKeepsTheMusicInTheCacheAsItIsMade) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const rpstest::TempDir folder;
    const std::filesystem::path blocked = folder.File("not-a-folder");
    std::ofstream(blocked) << "a file where the cache folder would be";
    platform::AudioSource music;
    music.group = "music";
    for (const auto& cache : {folder.path() / "cache", blocked}) {
        SCOPED_TRACE(cache.string());
        platform::CapturingLog log;
        std::unique_ptr<app::SdlAudio> audio = app::SdlAudio::Open(log, cache);
        ASSERT_NE(audio, nullptr) << (log.lines.empty() ? "" : log.lines[0]);
        audio->Play(music);
        audio->FinishMaking();
        audio.reset();
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
    const std::unique_ptr<app::EntryFile> entry =
        app::DiskCache(folder.path() / "cache").Open("sounds/music-44100");
    ASSERT_NE(entry, nullptr);
    const app::Pcm made = app::SynthesizeMusic(44100);
    std::uint32_t format[2] = {};
    std::vector<std::int16_t> samples(made.samples.size());
    ASSERT_EQ(entry->size(), sizeof format + samples.size() * 2);
    ASSERT_TRUE(entry->Read(0, std::span(reinterpret_cast<std::uint8_t*>(format), sizeof format)));
    ASSERT_TRUE(
        entry->Read(sizeof format, std::span(reinterpret_cast<std::uint8_t*>(samples.data()),
                                             samples.size() * 2)));
    EXPECT_EQ(format[0], 44100u);
    EXPECT_EQ(format[1], 2u);
    EXPECT_TRUE(samples == made.samples);
    SDL_Quit();
}

// A later launch plays the music from its cache file as the device asks for it, rather than
// reading it whole at the start: a file cut short under it is found out as the music gets there,
// and said once. Closing on its own thread while the music streams stops the reader cleanly.
TEST(SdlAudio, ALaterLaunchStreamsTheMusicFromTheCache) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const rpstest::TempDir folder;
    const std::filesystem::path cache = folder.path() / "cache";
    platform::AudioSource music;
    music.group = "music";
    {
        platform::CapturingLog log;
        const std::unique_ptr<app::SdlAudio> first = app::SdlAudio::Open(log, cache);
        ASSERT_NE(first, nullptr) << (log.lines.empty() ? "" : log.lines[0]);
        first->FinishMaking();
    }
    const std::filesystem::path file = app::DiskCache(cache).EntryPath("sounds/music-44100");
    ASSERT_TRUE(std::filesystem::exists(file));
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "closed while streaming");
        platform::CapturingLog log;
        std::unique_ptr<app::SdlAudio> audio = app::SdlAudio::Open(log, cache);
        ASSERT_NE(audio, nullptr) << (log.lines.empty() ? "" : log.lines[0]);
        audio->Play(music);
        audio->FinishMaking();
        if (!cut) {
            audio->BeginClosing();
            audio.reset();
            EXPECT_TRUE(log.lines.empty()) << log.lines[0];
            continue;
        }
        // A second and a bit of the music is left, past the blocks read before it was cut.
        std::filesystem::resize_file(file, 200000);
        // The device plays in real time: a few seconds at most. The bound only keeps a music
        // that never fails from hanging the suite.
        for (int wait = 0; wait < 400 && log.lines.empty(); ++wait) {
            SDL_Delay(50);
            audio->FinishMaking();
        }
        audio.reset();
        EXPECT_EQ(log.lines, std::vector<std::string>{"the music could not be read from " +
                                                      file.string() + "; it stops"});
    }
    SDL_Quit();
}

// The window's start-up leaves the cores to the first frame: nothing is made until it asks, and
// a game closed before that has made nothing; once asked, (or when the making is waited for) the
// sounds are made as at any launch.
TEST(SdlAudio, MakingThatWaitsForTheFirstFrameStartsOnlyWhenAsked) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const rpstest::TempDir folder;
    const std::filesystem::path cache = folder.path() / "cache";
    const auto music = [&cache] {
        return app::DiskCache(cache).Open("sounds/music-44100") != nullptr;
    };
    platform::CapturingLog log;
    {
        auto audio = app::SdlAudio::Open(log, cache, app::SdlAudio::Making::AfterFirstFrame);
        ASSERT_NE(audio, nullptr) << (log.lines.empty() ? "" : log.lines[0]);
    }
    EXPECT_FALSE(std::filesystem::exists(cache));
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "started by the window" : "started by the wait");
        std::filesystem::remove_all(cache);
        auto audio = app::SdlAudio::Open(log, cache, app::SdlAudio::Making::AfterFirstFrame);
        ASSERT_NE(audio, nullptr);
        if (asked) {
            audio->StartMaking();
            audio->StartMaking(); // a second call changes nothing
        }
        audio->FinishMaking();
        EXPECT_TRUE(music());
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    SDL_Quit();
}

// Opened beside the window's start-up, a device that is not there is told once the first frame is
// shown, in the same line; the game then runs silent and makes nothing.
TEST(SdlAudio, DeviceOpenedBesideTheStartUpThatFailsIsToldAtTheFirstFrameAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const rpstest::TempDir folder;
    const std::filesystem::path cache = folder.path() / "cache";
    platform::CapturingLog log;
    {
        auto audio = app::SdlAudio::Open(log, cache, app::SdlAudio::Making::AfterFirstFrame);
        ASSERT_NE(audio, nullptr);
        audio->StartMaking();
        EXPECT_FALSE(audio->open());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind("no audio device (", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find("); the game runs silent"), std::string::npos);
        platform::Engine engine({"A", {{"A", [](platform::Engine&) {}}}});
        engine.Start();
        auto& source = engine.CreateObject("Sounds").AddComponent<platform::AudioSource>();
        source.clip = "NoSuchCue";
        audio->Play(source);
        audio->FinishMaking();
        audio->BeginClosing();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
    EXPECT_FALSE(std::filesystem::exists(cache));
    SDL_Quit();
}

TEST(SdlAudio, NoDeviceIsOneLineAndNoBackend) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    platform::CapturingLog log;
    EXPECT_EQ(app::SdlAudio::Open(log), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("no audio device (", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("); the game runs silent"), std::string::npos);
    SDL_Quit();
}

} // namespace
