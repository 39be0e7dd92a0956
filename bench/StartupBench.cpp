#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs a program to its end; its peak resident memory in KiB, or -1 when it failed.
long RunToEnd(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// From launch to the first presented frame of the real program on the offscreen driver (it
// renders one frame, saves it and exits), with its peak resident memory. The kernel counts a
// spawned child's peak from the memory it started with, so run the memory figures on their own
// (--benchmark_filter=FirstFrame) rather than after the drawing benchmarks.
void BM_StartToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto dir = std::filesystem::temp_directory_path() / "rps-bench-start";
    std::filesystem::create_directories(dir);
    long rss = 0;
    for (auto _ : state) {
        rss = RunToEnd({RPS_BINARY, "--screenshot", (dir / "first.png").string(), "--frames", "1",
                        "--data-dir", dir.string()});
        if (rss < 0) {
            state.SkipWithError("rps-duel failed");
            break;
        }
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(rss);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same for an empty SDL2 window presenting one cleared frame: the floor to compare with.
void BM_EmptySdlWindowFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        SDL_Window* window = SDL_CreateWindow("empty", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        if (renderer != nullptr) {
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_KiB"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_EmptySdlWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
