#include "sound/Mixdown.hpp"

#include "../support/World.hpp"
#include "audio/Sound.hpp"
#include "content/Scenes.hpp"
#include "cues/Cues.hpp"
#include "match/SceneNames.hpp"
#include "screens/ResultEffects.hpp"
#include "sound/SdlAudio.hpp"
#include "sound/Synth.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFramesPerVideoFrame = kRate / 60;
// -1 dBFS on the 16-bit scale.
const int kMinusOneDecibel = static_cast<int>(std::pow(10.0, -1.0 / 20.0) * 32768.0);

const app::Pcm& Music() {
    static const app::Pcm music = app::SynthesizeMusic(kRate);
    return music;
}

// Every sound the window plays, synthesised once for all the tests here.
void LoadGameSounds(app::Mixdown& mix) {
    static const auto sounds = [] {
        std::vector<std::pair<std::string, app::Pcm>> all;
        all.reserve(cues::kCues.size() + 1);
        for (const cues::Cue& cue : cues::kCues) {
            all.emplace_back(std::string(cue.name), app::SynthesizeCue(cue.name, kRate));
        }
        all.emplace_back(std::string(app::kMatchSting), app::SynthesizeMatchSting(kRate));
        return all;
    }();
    for (const auto& [name, pcm] : sounds) {
        mix.AddSound(name, pcm);
    }
    mix.SetMusic(Music());
}

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// One sound alone through the mix at full volume, for as long as it lasts.
std::vector<std::int16_t> Alone(std::string_view sound, double seconds) {
    app::Mixdown mix(kRate);
    LoadGameSounds(mix);
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(seconds * kRate));
    if (sound == "music") {
        mix.PlayMusic();
    } else {
        mix.Play(sound);
    }
    mix.Render(out.data(), out.size() / 2);
    return out;
}

// A solo match as the game plays it (a won, a lost and a drawn round, so a drawn match) with
// every sound the window would play, mixed offline at the mixer's volumes.
TEST(Mixdown, AWholeSoloMatchStaysBelowMinusOneDecibelFullScale) {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.computerHands = {1, 2, 1}; // Scissor, Paper, Scissor against Rock
    rpstest::World world(std::move(options));
    platform::Engine& engine = world.engine();

    struct Event {
        std::uint64_t frame;
        std::string sound;
    };
    std::vector<Event> events;
    std::size_t heard = 0;
    app::MatchStingWatch sting;
    const auto collect = [&] {
        auto& played = world.audio().played;
        for (; heard < played.size(); ++heard) {
            events.push_back({engine.frameCount(), played[heard]});
        }
        if (sting.Update(engine)) {
            events.push_back({engine.frameCount(), std::string(app::kMatchSting)});
        }
    };
    const auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Frames(1);
            collect();
        }
    };
    engine.Start();
    collect();
    for (int i = 0; i < 3600 && engine.activeScene() != rps::scene::kMenu; ++i) {
        run(1.0 / 60);
    }
    ASSERT_EQ(engine.activeScene(), rps::scene::kMenu);
    run(0.5);
    world.Press("OnePlayer");
    collect();
    for (int round = 0; round < 3; ++round) {
        run(0.6);
        world.Press("Rock");
        collect();
        for (int i = 0; i < 3600 && engine.activeScene() != rps::scene::kResult; ++i) {
            run(1.0 / 60);
        }
        run(round < 2 ? 9.5 : 12.5);
        world.Press(round < 2 ? "Reset" : "Menu");
        collect();
    }
    run(1.0);
    ASSERT_EQ(engine.activeScene(), rps::scene::kMenu);
    const auto count = [&](std::string_view sound) {
        return std::count_if(events.begin(), events.end(),
                             [&](const Event& e) { return e.sound == sound; });
    };
    ASSERT_EQ(count("music"), 1);
    ASSERT_EQ(count(app::kMatchSting), 1);
    ASSERT_GE(count("explosion1"), 3);
    ASSERT_GE(count("UI3"), 3);

    // The volumes in the store are the mixer's: full level on a fresh installation.
    const platform::AudioMixer* mixer = engine.FindMixer(rps::kMasterMixer);
    ASSERT_NE(mixer, nullptr);
    float master = 0;
    float sfx = 0;
    float music = 0;
    mixer->GetFloat(rps::kMasterVolume, master);
    mixer->GetFloat(rps::kEffectsVolume, sfx);
    mixer->GetFloat(rps::kMusicVolume, music);
    app::Mixdown mix(kRate);
    LoadGameSounds(mix);
    mix.SetGains(app::GainFromDecibels(master) * app::GainFromDecibels(sfx),
                 app::GainFromDecibels(master) * app::GainFromDecibels(music));
    std::vector<std::int16_t> out(2 * kFramesPerVideoFrame * (engine.frameCount() + 1));
    std::size_t rendered = 0;
    for (const Event& e : events) {
        const std::size_t until = e.frame * kFramesPerVideoFrame;
        mix.Render(out.data() + 2 * rendered, until - rendered);
        rendered = until;
        if (e.sound == "music") {
            mix.PlayMusic();
        } else {
            mix.Play(e.sound);
        }
    }
    mix.Render(out.data() + 2 * rendered, out.size() / 2 - rendered);

    EXPECT_LT(Peak(out), kMinusOneDecibel);
    // The limiter holds the ceiling without pumping the whole match down.
    EXPECT_GT(Rms(out), 0.04 * 32768);
}

// Clicks sit clearly above the music, and the jingles and the sting above the clicks.
TEST(Mixdown, CuesStandAboveTheMusicBed) {
    const double music = Rms(Alone("music", 12.8));
    double loudestClick = 0;
    for (const char* click : {"UI2", "UI3", "UI4"}) {
        SCOPED_TRACE(click);
        const double rms = Rms(Alone(click, 0.06));
        EXPECT_GT(20 * std::log10(rms / music), 3.0);
        loudestClick = std::max(loudestClick, rms);
    }
    for (const char* jingle : {"RPSPlayerOneWinsBit", "RPSPlayerTwoWinsBit", "RPSComputerWinsBit",
                               "RPSDrawBit", "MatchSting"}) {
        SCOPED_TRACE(jingle);
        EXPECT_GT(Rms(Alone(jingle, 0.5)), loudestClick);
    }
}

// While a cue sounds the music dips by a few decibels, and comes back after it.
TEST(Mixdown, MusicDucksUnderACueAndRecovers) {
    const auto render = [](bool cue) {
        app::Mixdown mix(kRate);
        LoadGameSounds(mix);
        mix.SetGains(1e-6f, 1); // the cue sounds, far below hearing: only the music is heard
        mix.PlayMusic();
        std::vector<std::int16_t> out(std::size_t{2 * 3} * kRate);
        mix.Render(out.data(), kRate / 2);
        if (cue) {
            mix.Play("RPSDrawBit");
        }
        mix.Render(out.data() + kRate, out.size() / 2 - kRate / 2);
        return out;
    };
    const std::vector<std::int16_t> plain = render(false);
    const std::vector<std::int16_t> ducked = render(true);
    const auto level = [&](double from, double to) {
        const auto at = [](double seconds) {
            return static_cast<std::ptrdiff_t>(2 * static_cast<std::size_t>(seconds * kRate));
        };
        const std::vector<std::int16_t> a(plain.begin() + at(from), plain.begin() + at(to));
        const std::vector<std::int16_t> b(ducked.begin() + at(from), ducked.begin() + at(to));
        return 20 * std::log10(Rms(b) / Rms(a));
    };
    EXPECT_LT(level(0.6, 1.4), -3.0);
    EXPECT_GT(level(0.6, 1.4), -8.0);
    EXPECT_GT(level(2.5, 3.0), -0.5);
}

// A sound at 0 dB well below the limiter's ceiling comes out as it went in, whether its two
// channels differ, are the same (then kept once) or it was mono to begin with.
TEST(Mixdown, EverySoundSoundsAsItWasMadeInEitherChannelLayout) {
    struct Case {
        const char* what;
        int channels;
        std::vector<std::int16_t> samples;
        std::vector<std::int16_t> heard;
    };
    const std::vector<Case> cases = {
        {"stereo", 2, {100, -200, 300, 400, -5, 6}, {100, -200, 300, 400, -5, 6}},
        {"the same twice", 2, {100, 100, -300, -300, 7, 7}, {100, 100, -300, -300, 7, 7}},
        {"mono", 1, {100, -300, 7}, {100, 100, -300, -300, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Mixdown mix(kRate);
        app::Pcm pcm;
        pcm.channels = c.channels;
        pcm.samples = c.samples;
        mix.AddSound("Blip", pcm);
        mix.Play("Blip");
        std::vector<std::int16_t> out(c.heard.size() + 2, 1);
        mix.Render(out.data(), out.size() / 2);
        EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.end() - 2), c.heard);
        EXPECT_EQ(out.back(), 0) << "ended";
    }
}

// Renders `frames` frames as the device asks for them, a buffer at a time, with the music's
// reader keeping up between two requests.
void RenderAsTheDevice(app::Mixdown& mix, std::int16_t* out, std::size_t frames) {
    constexpr std::size_t kDeviceFrames = 1024;
    for (std::size_t done = 0; done < frames; done += kDeviceFrames) {
        mix.ReadAhead();
        mix.Render(out + 2 * done, std::min(kDeviceFrames, frames - done));
    }
}

// A reader of `music` from frame `first` on, as the music's cache file would be read.
app::Mixdown::FrameReader ReaderOf(const app::Pcm& music) {
    return [&music](std::size_t first, std::span<std::int16_t> out) {
        std::copy_n(music.samples.begin() + static_cast<std::ptrdiff_t>(2 * first), out.size(),
                    out.begin());
        return true;
    };
}

// The music read from elsewhere a block at a time, past its loop point, under a cue and started
// again mid-way, is sample for sample the music held whole; a read that fails stops it, and
// says so once.
TEST(Mixdown, StreamedMusicIsTheHeldMusicSampleForSample) {
    const app::Pcm& music = Music();
    const auto render = [&](bool streamed) {
        app::Mixdown mix(kRate);
        LoadGameSounds(mix);
        if (streamed) {
            mix.StreamMusic(kRate, 2, music.Frames(), ReaderOf(music));
        }
        mix.PlayMusic();
        std::vector<std::int16_t> out(2 * (music.Frames() + 3 * std::size_t{kRate}));
        RenderAsTheDevice(mix, out.data(), kRate);
        mix.Play("RPSDrawBit");
        const std::size_t loopedOnce = music.Frames() + 2 * std::size_t{kRate};
        RenderAsTheDevice(mix, out.data() + std::ptrdiff_t{2} * kRate, loopedOnce - kRate);
        mix.PlayMusic();
        RenderAsTheDevice(mix, out.data() + 2 * loopedOnce, out.size() / 2 - loopedOnce);
        return std::pair(out, mix.TakeMusicFailure());
    };
    const auto [held, heldFailed] = render(false);
    const auto [streamed, streamFailed] = render(true);
    EXPECT_FALSE(heldFailed);
    EXPECT_FALSE(streamFailed);
    EXPECT_TRUE(held == streamed);

    app::Mixdown broken(kRate);
    broken.StreamMusic(kRate, 2, 100000, [](std::size_t first, std::span<std::int16_t> out) {
        std::fill(out.begin(), out.end(), std::int16_t{1000});
        return first == 0;
    });
    broken.PlayMusic();
    std::vector<std::int16_t> out(std::size_t{2} * 20000);
    RenderAsTheDevice(broken, out.data(), 20000);
    EXPECT_GT(Peak(std::vector<std::int16_t>(out.begin(), out.begin() + 100)), 0);
    EXPECT_EQ(out.back(), 0);
    EXPECT_TRUE(broken.TakeMusicFailure());
    EXPECT_FALSE(broken.TakeMusicFailure());
}

// As the device plays the music on, the reader thread is woken to read the blocks that come into
// reach, with no one reading ahead for it: the music plays on past the ring's first filling just
// as it does held whole.
TEST(Mixdown, TheReaderThreadIsWokenAsTheMusicPlays) {
    constexpr std::size_t kBlock = 8192;
    constexpr std::size_t kDeviceFrames = 1024;
    constexpr std::size_t kFrames = 12 * kBlock;
    const app::Pcm& music = Music();
    ASSERT_GT(music.Frames(), kFrames + 8 * kBlock);

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t lastRead = 0;
    app::Mixdown mix(kRate);
    mix.StreamMusic(kRate, 2, music.Frames(), [&](std::size_t first, std::span<std::int16_t> out) {
        const bool read = ReaderOf(music)(first, out);
        {
            const std::lock_guard lock(mutex);
            lastRead = std::max(lastRead, first / kBlock);
        }
        changed.notify_all();
        return read;
    });
    std::thread reader([&mix] {
        while (mix.WaitToReadAhead()) {
            mix.ReadAhead();
        }
    });
    mix.PlayMusic();
    std::vector<std::int16_t> out(2 * kFrames);
    bool gaveUp = false;
    for (std::size_t done = 0; done < kFrames; done += kDeviceFrames) {
        // The ring holds the eight blocks from the one playing on, the first of them once
        // the music is past the loop's first block (kept for good).
        const std::size_t playing = done / kBlock;
        const std::size_t due = playing < 2 ? 8 : playing + 7;
        std::unique_lock lock(mutex);
        // The bound only keeps a reader that is never woken from hanging the suite; once it
        // has been missed the music is left to stall, and the samples show it.
        gaveUp = gaveUp ||
                 !changed.wait_for(lock, std::chrono::seconds(10), [&] { return lastRead >= due; });
        lock.unlock();
        mix.Render(out.data() + 2 * done, kDeviceFrames);
    }
    mix.StopReadingAhead();
    reader.join();
    EXPECT_FALSE(gaveUp) << "the reader was not woken for block " << lastRead + 1;

    app::Mixdown held(kRate);
    held.SetMusic(music);
    held.PlayMusic();
    std::vector<std::int16_t> heard(out.size());
    held.Render(heard.data(), kFrames);
    EXPECT_TRUE(out == heard);
    EXPECT_FALSE(mix.TakeMusicFailure());
}

// A read that hangs (a slow disk, a page fault) holds up neither the device nor the other
// sounds: the music alone waits, silent, and goes on from the frame where it stood once the read
// is in. What is heard is the music held whole with a gap of silence where it waited.
TEST(Mixdown, ASlowReadHoldsUpOnlyTheMusic) {
    constexpr std::size_t kBlock = 8192;
    constexpr std::size_t kWaited = 3 * kBlock + 500;
    app::Pcm music;
    music.sampleRate = kRate;
    for (std::size_t i = 0; i < 5 * kBlock; ++i) {
        const auto left = static_cast<std::int16_t>(i % 4000);
        music.samples.insert(music.samples.end(), {left, static_cast<std::int16_t>(-left)});
    }
    app::Pcm blip;
    blip.sampleRate = kRate;
    blip.channels = 1;
    blip.samples.assign(300, 2000);

    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    bool released = false;
    bool gaveUp = false;
    app::Mixdown mix(kRate);
    mix.AddSound("Blip", blip);
    mix.StreamMusic(kRate, 2, music.Frames(), [&](std::size_t first, std::span<std::int16_t> out) {
        if (first == kBlock) {
            std::unique_lock lock(mutex);
            reading = true;
            changed.notify_all();
            // Released once the renderer is past the point where it would have had to wait; the
            // bound only keeps a renderer that waits anyway from hanging the suite.
            gaveUp = !changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
        }
        return ReaderOf(music)(first, out);
    });
    mix.PlayMusic();
    std::thread reader([&] { mix.ReadAhead(); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reading; });
    }
    std::vector<std::int16_t> out(2 * (kBlock + kWaited + 2 * kBlock));
    mix.Render(out.data(), kBlock + kBlock / 2);
    mix.Play("Blip");
    mix.Render(out.data() + 2 * (kBlock + kBlock / 2), kWaited - kBlock / 2);
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    reader.join();
    RenderAsTheDevice(mix, out.data() + 2 * (kBlock + kWaited), out.size() / 2 - kBlock - kWaited);
    EXPECT_FALSE(gaveUp) << "the renderer waited for the read";
    EXPECT_FALSE(mix.TakeMusicFailure());

    app::Pcm gapped = music;
    gapped.samples.insert(gapped.samples.begin() + 2 * kBlock, 2 * kWaited, 0);
    app::Mixdown expected(kRate);
    expected.AddSound("Blip", blip);
    expected.SetMusic(gapped);
    expected.PlayMusic();
    std::vector<std::int16_t> heard(out.size());
    expected.Render(heard.data(), kBlock + kBlock / 2);
    expected.Play("Blip");
    expected.Render(heard.data() + 2 * (kBlock + kBlock / 2),
                    heard.size() / 2 - kBlock - kBlock / 2);
    EXPECT_TRUE(out == heard);
    EXPECT_GT(Peak(std::vector<std::int16_t>(out.begin() + 2 * (kBlock + kBlock / 2),
                                             out.begin() + 2 * (2 * kBlock))),
              0)
        << "the cue sounds while the music waits";
}

TEST(Mixdown, RefusesSoundsAtAnotherRateAndIgnoresUnknownNames) {
    app::Mixdown mix(kRate);
    EXPECT_THROW(mix.AddSound("UI2", app::SynthesizeCue("UI2", 22050)), std::invalid_argument);
    EXPECT_FALSE(mix.Has("UI2"));
    mix.Play("UI2");
    std::vector<std::int16_t> out(256, 1);
    mix.Render(out.data(), out.size() / 2);
    EXPECT_EQ(Peak(out), 0);
}

} // namespace

// The sounds are made on a thread of their own while the game starts, so the music may be asked
// for before it exists: it then starts from its beginning as it arrives, unless stopped since.
TEST(Mixdown, MusicAskedForBeforeItIsMadeStartsAsItArrives) {
    app::Pcm loop;
    loop.sampleRate = kRate;
    loop.samples.assign(2 * 64, 1000);
    for (const bool stopped : {false, true}) {
        app::Mixdown mix(kRate);
        mix.PlayMusic();
        if (stopped) {
            mix.StopMusic();
        }
        std::vector<std::int16_t> out(256, 1);
        mix.Render(out.data(), out.size() / 2);
        EXPECT_EQ(Peak(out), 0);
        mix.SetMusic(loop);
        mix.Render(out.data(), out.size() / 2);
        EXPECT_EQ(Peak(out) > 0, !stopped) << "stopped " << stopped;
    }
}
