#include "window/PresentTimes.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace app {

void ReportPresent(long long frame) {
    // Opened on the first present and left to the process's exit to flush: a line per frame
    // must not cost the frame a write of its own.
    static std::FILE* file = [] {
        const char* name = std::getenv(kReportPresentsVariable);
        if (name == nullptr || *name == '\0') {
            return static_cast<std::FILE*>(nullptr);
        }
        std::FILE* opened = std::fopen(name, "w");
        if (opened == nullptr) {
            std::fprintf(stderr, "cannot write the present times to %s; they are not kept\n", name);
        }
        return opened;
    }();
    if (file == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file, "%lld %lld\n", frame,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

} // namespace app
