#include "../tests/online/Headless.hpp"
#include "online/Crypto.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace {

// From the second reveal of a round (the moment one side knew both choices, having sent the
// last reveal) to both computers having loaded the round's result screen: two headless games
// on the loopback address, host and joiner, one round each iteration; a result screen counts as
// loaded once its first frame has run.
// Argument 1: from the press on, both games run their frames at 60 Hz on the clock, as a window
// does, so the figure is what a player waits. Argument 0: frames back to back, without vsync,
// which leaves only the network and the game's own work.
void BM_SecondRevealToBothResultScreens(benchmark::State& state) {
    const bool paced = state.range(0) == 1;
    // Each side dumps on its result screen, then stays a moment for the other to get there.
    const std::string opening = "until Menu\npress Splash\nuntil PlayerOneTurn 60\n";
    const std::string ending = paced ? "realtime 120\ndump\nrealtime 30\n"
                                     : "until ResultScene 60\nframes 1\ndump\nrealtime 30\n";
    std::vector<double> seconds;
    for (auto _ : state) {
        rpstest::HeadlessGame host(opening + "press Rock\n" + ending,
                                   {"--host", "--port", "0", "--code", "ACDE3467"}, RPS_BINARY);
        const std::uint16_t port = host.HostedPort();
        if (port == 0) {
            state.SkipWithError("the host did not say its port");
            break;
        }
        rpstest::HeadlessGame join(
            opening + "press Paper\n" + ending,
            {"--join", "127.0.0.1:" + std::to_string(port), "--code", "ACDE3467"}, RPS_BINARY);
        if (host.Wait() != 0 || join.Wait() != 0 || host.dumps.empty() || join.dumps.empty()) {
            state.SkipWithError("a game failed");
            break;
        }
        const auto& a = host.dumps[0]["online"]["timing"];
        const auto& b = join.dumps[0]["online"]["timing"];
        if (a["resultLoadedAt"].get<double>() <= 0 || b["resultLoadedAt"].get<double>() <= 0) {
            state.SkipWithError("a game did not reach its result screen in two seconds");
            break;
        }
        const double revealed =
            std::min(a["bothRevealedAt"].get<double>(), b["bothRevealedAt"].get<double>());
        const double loaded =
            std::max(a["resultLoadedAt"].get<double>(), b["resultLoadedAt"].get<double>());
        state.SetIterationTime(loaded - revealed);
        seconds.push_back(loaded - revealed);
    }
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
        state.counters["max_ms"] = seconds.back() * 1000;
    }
}
BENCHMARK(BM_SecondRevealToBothResultScreens)
    ->ArgName("paced")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

// Stretching the join code into the key, as each side does once per connection (Argon2id at
// libsodium's interactive limits): the part of the handshake a person waits for.
void BM_KeyFromJoinCode(benchmark::State& state) {
    const online::Salt salt = online::RandomArray<16>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            online::KeyFromCode("ACDE3467", salt, online::Stretch::Interactive()));
    }
}
BENCHMARK(BM_KeyFromJoinCode)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
