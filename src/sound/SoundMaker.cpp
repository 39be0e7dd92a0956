#include "sound/SoundMaker.hpp"

#include "cues/Cues.hpp"
#include "diskcache/DiskCache.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace app {

namespace {

// The cache entry of a sound made at `sampleRate`.
std::string Entry(const std::string& name, int sampleRate) {
    return "sounds/" + name + "-" + std::to_string(sampleRate);
}

// A sound as made by `make`, or as an earlier run kept it in the cache: reading it back is a
// millisecond where synthesising the music alone was tens.
template <class Make>
Pcm Cached(const DiskCache& disk, const std::string& name, int sampleRate, Make make) {
    const std::string entry = Entry(name, sampleRate);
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
bool StreamCached(const DiskCache& disk, const std::string& entry, Mixdown& mix) {
    std::shared_ptr<const EntryFile> file = disk.Open(entry);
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
void StoreMusic(const DiskCache& disk, const std::string& entry, int sampleRate) {
    const std::uint32_t format[2] = {static_cast<std::uint32_t>(sampleRate), 2};
    const std::uint64_t size = sizeof format + MusicFrames(sampleRate) * 2 * sizeof(std::int16_t);
    disk.Store(entry, size, [&format, sampleRate](const DiskCache::Sink& sink) {
        sink(std::span(reinterpret_cast<const std::uint8_t*>(format), sizeof format));
        SynthesizeMusic(sampleRate, [&sink](std::span<const std::int16_t> piece) {
            sink(
                std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size_bytes()));
        });
    });
}

} // namespace

SoundMaker::SoundMaker(Mixdown& mix, int sampleRate) : mix_(mix), sampleRate_(sampleRate) {}

SoundMaker::~SoundMaker() {
    Stop();
    StopReading();
}

void SoundMaker::Start(const std::filesystem::path& cacheDir) {
    maker_ = std::thread([this, cacheDir] { Make(cacheDir); });
}

void SoundMaker::Make(const std::filesystem::path& cacheDir) {
    const DiskCache disk(cacheDir);
    const auto fail = [this](std::string line) {
        const std::lock_guard lock(failuresMutex_);
        failures_.push_back(std::move(line));
    };
    // The cues first: they are short, and the first of them is wanted sooner than the music.
    const auto add = [&](const std::string& name, auto&& make) {
        if (stopping_.load()) {
            return;
        }
        try {
            mix_.AddSound(name, Cached(disk, name, sampleRate_, make));
        } catch (const std::exception& error) {
            fail("sound " + name + " could not be made (" + error.what() + "); it stays silent");
        }
    };
    for (const cues::Cue& cue : cues::kCues) {
        add(std::string(cue.name), [this, &cue] { return SynthesizeCue(cue.name, sampleRate_); });
    }
    add(std::string(kMatchSting), [this] { return SynthesizeMatchSting(sampleRate_); });
    if (stopping_.load()) {
        return;
    }
    const std::string musicEntry = Entry("music", sampleRate_);
    try {
        {
            // Named before it streams: a read that fails is reported with it.
            const std::lock_guard lock(failuresMutex_);
            musicFile_ = disk.EntryPath(musicEntry);
        }
        // Almost a minute of stereo is megabytes: it plays from the cache's file where there is
        // one, and is only held whole when there is not.
        bool streamed = StreamCached(disk, musicEntry, mix_);
        if (!streamed && !disk.EntryPath(musicEntry).empty()) {
            // A first launch: made straight into the cache and streamed from there as a later
            // launch's is, so the loop is never held whole.
            StoreMusic(disk, musicEntry, sampleRate_);
            streamed = StreamCached(disk, musicEntry, mix_);
        }
        if (!streamed) {
            // No cache, or one that cannot be written: made again, and held whole.
            mix_.SetMusic(SynthesizeMusic(sampleRate_));
        }
        if (streamed) {
            StartReading();
        }
    } catch (const std::exception& error) {
        fail(std::string("the music could not be made (") + error.what() + "); it stays silent");
    }
}

void SoundMaker::StartReading() {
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

void SoundMaker::Finish() {
    if (maker_.joinable()) {
        maker_.join();
    }
}

void SoundMaker::Stop() {
    // A game closed within its first moments does not wait for sounds it will never play.
    stopping_.store(true);
    if (maker_.joinable()) {
        maker_.join();
    }
}

void SoundMaker::StopReading() {
    mix_.StopReadingAhead();
    if (reader_.joinable()) {
        reader_.join();
    }
}

void SoundMaker::ReadBetweenFrames() {
    if (readsBetweenFrames_.load()) {
        mix_.ReadAhead();
    }
}

std::vector<std::string> SoundMaker::TakeFailures() {
    std::vector<std::string> lines;
    const std::lock_guard lock(failuresMutex_);
    lines.swap(failures_);
    if (mix_.TakeMusicFailure()) {
        lines.push_back("the music could not be read from " + musicFile_.string() + "; it stops");
    }
    return lines;
}

} // namespace app
