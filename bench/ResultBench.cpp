#include "animation/FlightManager.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "program/Wiring.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// One headless frame of the real result screen during the knock-off: every component of the
// scene runs, the impact step interpolates the loser, and the animators test their
// transitions. Frames of zero length hold the scene at that moment.
void BM_ResultSceneFrame(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "rps-result-bench";
    std::filesystem::create_directories(dataDir);
    app::CommandLine options;
    options.dataDir = dataDir.string();
    options.seed = 1;
    platform::Engine engine(content::Scenes(), app::MakeServices(options, nullptr));
    engine.Start();
    engine.Frame(1.0f / 60);
    rps::GameManager& match = *engine.Service<rps::GameManager>();
    match.player1Choose = 2;
    match.botChoose = 1;
    match.player2Turn = false;
    match.player1Turn = false;
    engine.LoadScene("ResultScene");
    for (int i = 0; i < 60 * 20; ++i) {
        engine.Frame(1.0f / 60);
        const auto* flight = engine.Service<rps::FlightManager>().get();
        if (flight != nullptr && flight->hitMat &&
            engine.Find("wrestler1")->node.position.y > -0.2f) {
            break; // the loser is on its way out
        }
    }
    if (!engine.Service<rps::FlightManager>() || !engine.Service<rps::FlightManager>()->hitMat) {
        state.SkipWithError("the knock-off was not reached");
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        engine.Frame(0);
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_ResultSceneFrame);

} // namespace
