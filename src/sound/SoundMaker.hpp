#pragma once

#include "sound/Mixdown.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app {

// Makes every sound the device plays, on a thread of its own so that the first frame never waits
// for them: each synthesised, or read from the disk cache when an earlier run kept it there. The
// music, once in the cache, streams from its file there rather than being held whole, read ahead
// of the device by another thread.
class SoundMaker {
public:
    // Fills `mix`, which must outlive it, with sounds made at `sampleRate`.
    SoundMaker(Mixdown& mix, int sampleRate);
    ~SoundMaker();
    SoundMaker(const SoundMaker&) = delete;
    SoundMaker& operator=(const SoundMaker&) = delete;

    // Starts making, keeping what is made in the disk cache in cacheDir (empty: none). Throws
    // std::system_error when no thread can be started.
    void Start(const std::filesystem::path& cacheDir);
    // Waits until every sound is made or has failed. Not while Stop runs on another thread.
    void Finish();
    // Stops making after the sound being made and waits for that; sounds not made yet are not.
    void Stop();
    // True from the moment Stop was called.
    bool stopping() const { return stopping_.load(); }
    // Stops reading the music ahead and waits for the reader: only once the device has stopped
    // asking for music, since its last buffers are still read ahead.
    void StopReading();
    // Reads the music ahead here when no thread could be started for it; call once a frame.
    void ReadBetweenFrames();
    // The lines for the log about sounds that could not be made or read, each once.
    std::vector<std::string> TakeFailures();

private:
    void Make(const std::filesystem::path& cacheDir);
    // Starts the thread that reads the streamed music ahead of the device.
    void StartReading();

    Mixdown& mix_;
    int sampleRate_;
    std::thread maker_;
    std::thread reader_;                          // started by the maker once the music streams
    std::atomic<bool> readsBetweenFrames_{false}; // no reader thread could be started
    std::atomic<bool> stopping_{false};           // the maker stops after the sound it is making
    std::mutex failuresMutex_;
    std::vector<std::string> failures_; // lines the maker left for the log
    std::filesystem::path musicFile_;   // where the music streams from, if it does
};

} // namespace app
