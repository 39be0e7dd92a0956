#pragma once

#include "platform/Audio.hpp"
#include "sound/Mixdown.hpp"
#include "sound/SoundMaker.hpp"
#include "sound/Synth.hpp"

#include <SDL2/SDL_mixer.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {
class Engine;
class Log;
} // namespace platform

namespace app {

// Linear gain for a level in decibels; -80 dB and below are silence.
float GainFromDecibels(float decibels);

// Sound through SDL2_mixer's device: the synthesised cues and music mixed by our own Mixdown
// (playing a cue that is still sounding restarts it), which SDL_mixer pulls as its music hook.
class SdlAudio : public platform::AudioBackend {
public:
    // Opens the default audio device and starts making every sound on a thread of its own (a
    // SoundMaker): synthesised, or read from the disk cache in cacheDir when an earlier run kept
    // it there (cacheDir empty: none), so the first frame never waits for them. The music, once
    // in the cache, plays from its file there rather than being held whole, read ahead of the
    // device on a thread of its own. nullptr after one line on the log when there is no device
    // ("the game runs silent").
    // With Making::AfterFirstFrame the device is opened on a thread of its own (a sound server
    // takes milliseconds to answer, which the window's start-up need not wait for) and the making
    // waits for StartMaking, so that at a first launch the synthesis does not compete with the
    // window's start-up for the cores. A device that does not open is then told by StartMaking,
    // in the same one line, and the game runs silent: nothing is made and nothing sounds.
    enum class Making { Now, AfterFirstFrame };
    static std::unique_ptr<SdlAudio>
    Open(platform::Log& log, const std::filesystem::path& cacheDir = {}, Making when = Making::Now);
    // Starts making the sounds if that has not begun yet; call once the first frame is shown.
    // Waits for the device, when it is still being opened.
    void StartMaking();
    // Whether the device is open (after StartMaking, for one opened on its own thread).
    bool open() const { return open_; }
    // Only Open can make one: the device must be open first.
    class Key {
        friend class SdlAudio;
        Key() = default;
    };
    SdlAudio(Key, platform::Log& log, int sampleRate);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // A cue asked for before its sound is made is skipped without a word: heard late it would
    // be out of step with what caused it. The music, a bed under everything, starts as it is
    // made.
    void Play(const platform::AudioSource& source) override;
    void Stop(const platform::AudioSource& source) override;
    // Plays a sound of the window's own, such as kMatchSting, at the effects' volume.
    void PlayOwn(std::string_view sound);
    // The engine's pause (an advertisement is up): every sound holds where it is.
    void SetPaused(bool paused) override;
    // The window is minimised or has lost the focus: the same pause, for its own reason, so that
    // the one ending does not release the other.
    void SetInBackground(bool background);
    bool paused() const { return paused_.load(); }
    // The game's mixer and its three volumes (in decibels), handed in by the wiring.
    struct MixerNames {
        std::string mixer;
        std::string master;
        std::string effects;
        std::string music;
    };
    // Follows the game mixer's three volumes; call once a frame. Also where a sound that could
    // not be made is reported, on the caller's thread.
    void ApplyMixer(const platform::Engine& engine, const MixerNames& names);
    // Waits until every sound is made or has failed (starting the making if it has not begun),
    // and reports the failures.
    void FinishMaking();
    // Starts closing the device on a thread of its own: SDL lets the last buffers play out
    // first, which takes tens of milliseconds the rest of the game's closing need not wait
    // for. Sounds asked for afterwards are not heard; the destructor finishes the closing.
    void BeginClosing() override;

    float effectsGain() const { return effectsGain_.load(); }
    float musicGain() const { return musicGain_.load(); }

private:
    static void Feed(void* self, Uint8* stream, int length);
    // Opens the device and hooks the mix to it; the line that says why not, or empty.
    std::string OpenDevice();
    // Joins the thread opening the device, if there is one, and tells of a device that did not
    // open.
    void AwaitDevice();
    // Logs what the maker could not make or read, on the caller's thread, as the log wants.
    void ReportFailures();
    void Close();

    platform::Log& log_;
    Mixdown mix_;
    SoundMaker maker_;               // fills mix_, so it comes after it
    std::filesystem::path cacheDir_; // where the maker keeps what it makes
    bool makingStarted_ = false;     // only the game's thread starts the maker
    bool open_ = false;              // the device, once the opener has been joined
    std::thread opener_;
    std::string openFailure_; // written by the opener, read once it is joined
    std::thread closer_;
    std::vector<std::string> unknownClips_;
    bool heldByGame_ = false;
    bool inBackground_ = false;
    // Read on the audio thread by Feed: while set the device gets silence and the mix stands.
    std::atomic<bool> paused_{false};
    std::atomic<float> effectsGain_{1};
    std::atomic<float> musicGain_{1};
};

} // namespace app
