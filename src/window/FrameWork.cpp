/*
 * Keeps the per-frame timing report: the constructor opens the file, End writes a line for each
 * frame, and the destructor closes it. A null file_ means the report is off, and End then does
 * nothing.
 */
#include "window/FrameWork.hpp"

#include <cstdlib>

namespace app {

FrameWork::FrameWork() {
    const char* name = std::getenv(kReportFrameWorkVariable);
    if (name == nullptr || *name == '\0') {
        return;
    }
    file_ = std::fopen(name, "w");
    if (file_ == nullptr) {
        std::fprintf(stderr, "cannot write the frames' work to %s; it is not kept\n", name);
    }
}

FrameWork::~FrameWork() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void FrameWork::End(long long frame, const std::string& scene, bool drawn, int texturesMade) {
    if (file_ == nullptr) {
        return;
    }
    const auto perMicrosecond = static_cast<double>(SDL_GetPerformanceFrequency()) / 1e6;
    // A scene without a name becomes "-", so the line keeps its number of columns.
    std::fprintf(file_, "%lld %s %d %d", frame, scene.empty() ? "-" : scene.c_str(), drawn ? 1 : 0,
                 texturesMade);
    for (Uint64& ticks : ticks_) {
        std::fprintf(file_, " %.0f", static_cast<double>(ticks) / perMicrosecond);
        // Mark adds to these, so they are cleared for the next frame.
        ticks = 0;
    }
    std::fputc('\n', file_);
}

} // namespace app
