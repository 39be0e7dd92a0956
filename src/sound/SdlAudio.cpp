#include "sound/SdlAudio.hpp"

#include "diskcache/DiskCache.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace app {

namespace {

constexpr int kSampleRate = 44100;
constexpr float kSilentDecibels = -80;
const std::string kMusicEntry = "sounds/music-" + std::to_string(kSampleRate);

// A sound as made by `make`, or as an earlier run kept it in the cache: reading it back is a
// millisecond where synthesising the music alone was tens.
template <class Make> Pcm Cached(const DiskCache& disk, const std::string& name, Make make) {
    const std::string entry = "sounds/" + name + "-" + std::to_string(kSampleRate);
    // Read straight into the sound, so that the music is never held twice.
    Pcm pcm;
    std::uint32_t format[2] = {};
    const auto place = [&](std::size_t size) {
        std::vector<std::span<std::uint8_t>> parts;
        if (size >= sizeof format && (size - sizeof format) % 2 == 0) {
            pcm.samples.resize((size - sizeof format) / 2);
            parts.emplace_back(reinterpret_cast<std::uint8_t*>(format), sizeof format);
            parts.emplace_back(reinterpret_cast<std::uint8_t*>(pcm.samples.data()),
                               pcm.samples.size() * 2);
        }
        return parts;
    };
    if (disk.Load(entry, place)) {
        pcm.sampleRate = static_cast<int>(format[0]);
        pcm.channels = static_cast<int>(format[1]);
        return pcm;
    }
    pcm = make();
    format[0] = static_cast<std::uint32_t>(pcm.sampleRate);
    format[1] = static_cast<std::uint32_t>(pcm.channels);
    disk.Store(entry, {std::span(reinterpret_cast<const std::uint8_t*>(format), sizeof format),
                       std::span(reinterpret_cast<const std::uint8_t*>(pcm.samples.data()),
                                 pcm.samples.size() * 2)});
    return pcm;
}

// The music as kept in the cache, streamed from its file as it plays; false when the cache
// holds no whole entry of it.
bool StreamCached(const DiskCache& disk, Mixdown& mix) {
    std::shared_ptr<const EntryFile> file = disk.Open(kMusicEntry);
    std::uint32_t format[2] = {};
    if (!file || file->size() < sizeof format || (file->size() - sizeof format) % 2 != 0 ||
        !file->Read(0, std::span(reinterpret_cast<std::uint8_t*>(format), sizeof format))) {
        return false;
    }
    const auto channels = static_cast<int>(format[1]);
    if (channels < 1 || channels > 2) {
        return false;
    }
    const std::uint64_t frames =
        (file->size() - sizeof format) / 2 / static_cast<std::uint64_t>(channels);
    const std::uint64_t frameBytes = 2 * static_cast<std::uint64_t>(channels);
    mix.StreamMusic(static_cast<int>(format[0]), channels, static_cast<std::size_t>(frames),
                    [file, frameBytes](std::size_t first, std::span<std::int16_t> out) {
                        return file->Read(
                            sizeof format + first * frameBytes,
                            std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size() * 2));
                    });
    return true;
}

// The music made a piece at a time into its cache entry, laid out as Cached lays out a sound.
void StoreMusic(const DiskCache& disk) {
    const std::uint32_t format[2] = {kSampleRate, 2};
    const std::uint64_t size = sizeof format + MusicFrames(kSampleRate) * 2 * sizeof(std::int16_t);
    disk.Store(kMusicEntry, size, [&format](const DiskCache::Sink& sink) {
        sink(std::span(reinterpret_cast<const std::uint8_t*>(format), sizeof format));
        SynthesizeMusic(kSampleRate, [&sink](std::span<const std::int16_t> piece) {
            sink(
                std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size_bytes()));
        });
    });
}

} // namespace

float GainFromDecibels(float decibels) {
    if (!(decibels > kSilentDecibels)) {
        return 0;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::unique_ptr<SdlAudio> SdlAudio::Open(platform::Log& log,
                                         const std::filesystem::path& cacheDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Line(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    // No changes allowed: SDL converts to the device, so our buffers can be handed over as they
    // are.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log.Line(std::string("no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto audio = std::make_unique<SdlAudio>(Key{}, log, kSampleRate);
    // Our mix replaces SDL_mixer's channels, so the limiter sees everything that sounds.
    Mix_HookMusic(&SdlAudio::Feed, audio.get());
    audio->maker_ = std::thread([self = audio.get(), cacheDir] { self->Make(cacheDir); });
    return audio;
}

void SdlAudio::Make(const std::filesystem::path& cacheDir) {
    const DiskCache disk(cacheDir);
    const auto fail = [this](std::string line) {
        const std::lock_guard lock(failuresMutex_);
        failures_.push_back(std::move(line));
    };
    // The cues first: they are short, and the first of them is wanted sooner than the music.
    const auto add = [&](const std::string& name, auto&& make) {
        if (closing_.load()) {
            return;
        }
        try {
            mix_.AddSound(name, Cached(disk, name, make));
        } catch (const std::exception& error) {
            fail("sound " + name + " could not be made (" + error.what() + "); it stays silent");
        }
    };
    for (const std::string_view cue : kCueNames) {
        add(std::string(cue), [cue] { return SynthesizeCue(cue, kSampleRate); });
    }
    add(std::string(kMatchSting), [] { return SynthesizeMatchSting(kSampleRate); });
    if (closing_.load()) {
        return;
    }
    try {
        {
            // Named before it streams: a read that fails is reported with it.
            const std::lock_guard lock(failuresMutex_);
            musicFile_ = disk.EntryPath(kMusicEntry);
        }
        // Almost a minute of stereo is megabytes: it plays from the cache's file where there is
        // one, and is only held whole when there is not.
        bool streamed = StreamCached(disk, mix_);
        if (!streamed && !disk.EntryPath(kMusicEntry).empty()) {
            // A first launch: made straight into the cache and streamed from there as a later
            // launch's is, so the loop is never held whole.
            StoreMusic(disk);
            streamed = StreamCached(disk, mix_);
        }
        if (!streamed) {
            // No cache, or one that cannot be written: made again, and held whole.
            mix_.SetMusic(SynthesizeMusic(kSampleRate));
        }
        if (streamed) {
            StartReading();
        }
    } catch (const std::exception& error) {
        fail(std::string("the music could not be made (") + error.what() + "); it stays silent");
    }
}

void SdlAudio::StartReading() {
    try {
        reader_ = std::thread([this] {
            while (mix_.WaitToReadAhead()) {
                mix_.ReadAhead();
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the frame loop reads ahead between frames instead.
        readsBetweenFrames_.store(true);
    }
}

void SdlAudio::ReportFailures() {
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(failuresMutex_);
        lines.swap(failures_);
        if (mix_.TakeMusicFailure()) {
            lines.push_back("the music could not be read from " + musicFile_.string() +
                            "; it stops");
        }
    }
    for (const std::string& line : lines) {
        log_.Line(line);
    }
}

void SdlAudio::FinishMaking() {
    // Once closing has begun the closing thread joins the maker; two joins at once are not allowed.
    if (maker_.joinable() && !closer_.joinable() && !closing_.load()) {
        maker_.join();
    }
    ReportFailures();
}

SdlAudio::SdlAudio(Key /*unused*/, platform::Log& log, int sampleRate)
    : log_(log), mix_(sampleRate) {}

void SdlAudio::Close() {
    // A game closed within its first moments does not wait for sounds it will never play.
    closing_.store(true);
    if (maker_.joinable()) {
        maker_.join();
    }
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    // Only once the device has stopped asking for music: its last buffers are still read ahead.
    mix_.StopReadingAhead();
    if (reader_.joinable()) {
        reader_.join();
    }
}

void SdlAudio::BeginClosing() {
    if (!closer_.joinable() && !closing_.load()) {
        try {
            closer_ = std::thread([this] { Close(); });
        } catch (const std::system_error&) {
            // No thread to spare: the destructor closes the device itself.
        }
    }
}

SdlAudio::~SdlAudio() {
    if (closer_.joinable()) {
        closer_.join();
    } else {
        Close();
    }
    // On this thread, as the log wants.
    ReportFailures();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Feed(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    if (audio->paused_.load()) {
        // Not rendered, so every sound goes on from the sample where it stood.
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    // The device was opened as signed 16-bit stereo with no changes allowed.
    audio->mix_.Render(reinterpret_cast<std::int16_t*>(stream),
                       static_cast<std::size_t>(length) / 4);
}

void SdlAudio::Play(const platform::AudioSource& source) {
    if (source.group == "music") {
        mix_.PlayMusic();
        return;
    }
    // A cue is of its moment: one that comes while the sound is paused is not heard later.
    if (paused_.load()) {
        return;
    }
    if (!mix_.Has(source.clip)) {
        const bool ours =
            source.clip == kMatchSting ||
            std::find(kCueNames.begin(), kCueNames.end(), source.clip) != kCueNames.end();
        if (!ours && std::find(unknownClips_.begin(), unknownClips_.end(), source.clip) ==
                         unknownClips_.end()) {
            unknownClips_.push_back(source.clip);
            log_.Line("no sound named \"" + source.clip + "\"; it is not played");
        }
        return;
    }
    mix_.Play(source.clip);
}

void SdlAudio::PlayOwn(std::string_view sound) {
    if (paused_.load()) {
        return;
    }
    mix_.Play(sound);
}

void SdlAudio::Stop(const platform::AudioSource& source) {
    if (source.group == "music") {
        mix_.StopMusic();
    } else {
        mix_.Stop(source.clip);
    }
}

void SdlAudio::SetPaused(bool paused) {
    heldByGame_ = paused;
    paused_.store(heldByGame_ || inBackground_);
}

void SdlAudio::SetInBackground(bool background) {
    inBackground_ = background;
    paused_.store(heldByGame_ || inBackground_);
}

void SdlAudio::ApplyMixer(const platform::Engine& engine, const MixerNames& names) {
    float master = 0;
    float sfx = 0;
    float music = 0;
    if (const platform::AudioMixer* mixer = engine.FindMixer(names.mixer)) {
        mixer->GetFloat(names.master, master);
        mixer->GetFloat(names.effects, sfx);
        mixer->GetFloat(names.music, music);
    }
    const float m = GainFromDecibels(master);
    effectsGain_.store(m * GainFromDecibels(sfx));
    musicGain_.store(m * GainFromDecibels(music));
    mix_.SetGains(effectsGain_.load(), musicGain_.load());
    if (readsBetweenFrames_.load()) {
        mix_.ReadAhead();
    }
    ReportFailures();
}

} // namespace app
