#pragma once

#include <SDL2/SDL.h>
#include <array>
#include <cstdio>
#include <string>

namespace app {

// The variable a frame-work measurement sets to a file name: every loop frame is then written to
// that file as one line, "FRAME SCENE DRAWN MADE" and the microseconds each stage of the frame
// took (FrameStage's order), so that a slow present can be told from slow work and the work
// pinned to the screen and frame that did it. Off, it costs a test a stage.
inline constexpr const char* kReportFrameWorkVariable = "RPS_REPORT_FRAME_WORK";

// The stages of one loop frame, in the order the loop runs them.
enum class FrameStage {
    Events,      // the pending events and the hook before the frame
    Update,      // the engine frames, the mixer, the settings the window follows
    Fingerprint, // the frame drawn to nowhere, to see whether it changed
    Draw,        // the draw calls handed to SDL, with any picture or text made for them
    Present,     // SDL_RenderPresent: the queued drawing, then the wait for the display
    Prepare,     // the next screens' art made ready in what is left of the frame
    Wait,        // the wait of a frame not drawn, or of a window that does not wait itself
};
inline constexpr int kFrameStages = 7;

class FrameWork {
public:
    // Reads the variable once; a file that cannot be opened turns the report off with one line
    // on stderr.
    FrameWork();
    ~FrameWork();
    FrameWork(const FrameWork&) = delete;
    FrameWork& operator=(const FrameWork&) = delete;

    bool on() const { return file_ != nullptr; }
    // The frame starts now.
    void Start() {
        if (file_ != nullptr) {
            last_ = SDL_GetPerformanceCounter();
        }
    }
    // The stage that ran since the last mark (or the start) ended now.
    void Mark(FrameStage stage) {
        if (file_ == nullptr) {
            return;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        ticks_[static_cast<std::size_t>(stage)] += now - last_;
        last_ = now;
    }
    // Writes the frame's line and starts the next frame's stages from nothing.
    void End(long long frame, const std::string& scene, bool drawn, int texturesMade);

private:
    std::FILE* file_ = nullptr;
    Uint64 last_ = 0;
    std::array<Uint64, kFrameStages> ticks_{};
};

} // namespace app
