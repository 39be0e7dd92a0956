#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "platform/TestAds.hpp"
#include "program/Wiring.hpp"
#include "stats/Stats.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

// RPS_SOAK_SEED and RPS_SOAK_FRAMES repeat or lengthen a run.
std::uint64_t EnvOr(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// Slots of one side fill in order: a slot is filled only when the earlier ones are.
bool FillsInOrder(std::int32_t first, std::int32_t second, std::int32_t third) {
    return (second == -1 || first != -1) && (third == -1 || second != -1);
}

// What must hold of the match after every frame; empty when it all does.
std::string Broken(const rps::GameManager& g, const rps::Stats& s) {
    std::ostringstream why;
    if (!FillsInOrder(g.player1Choose, g.player1Choose2, g.player1Choose3) ||
        !FillsInOrder(g.player2Choose, g.player2Choose2, g.player2Choose3) ||
        !FillsInOrder(g.botChoose, g.botChoose2, g.botChoose3)) {
        why << "slots filled out of order; ";
    }
    const bool opponentSlotsEmpty =
        g.isTwoPlayer ? g.botChoose == -1 && g.botChoose2 == -1 && g.botChoose3 == -1
                      : g.player2Choose == -1 && g.player2Choose2 == -1 && g.player2Choose3 == -1;
    if (!opponentSlotsEmpty) {
        why << "the other mode's slots filled; ";
    }
    if (g.player1Turn && g.player2Turn) {
        why << "both turns open; ";
    }
    const int won = g.player1Rounds + g.player2Rounds + g.botRounds;
    if (won > g.totalRounds || g.totalRounds > 3 || g.totalRounds < 0) {
        why << "round counters " << won << " won of " << g.totalRounds << "; ";
    }
    if (s.totalCount != s.rockCount + s.paperCount + s.scissorsCount) {
        why << "totalCount " << s.totalCount << " is not the sum of the choice counts; ";
    }
    return why.str();
}

// A player pressing random buttons on random screens with random frame times: the match core
// keeps its invariants and the statistics files stay readable throughout.
TEST(Soak, RandomPlayKeepsTheMatchConsistentAndTheFilesReadable) {
    const std::uint64_t seed = EnvOr("RPS_SOAK_SEED", 20261223);
    const std::uint64_t frames = EnvOr("RPS_SOAK_FRAMES", 1'000'000);
    SCOPED_TRACE("repeat with RPS_SOAK_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);

    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.seed = seed;
    rpstest::World world(std::move(options));
    platform::Engine& engine = world.engine();
    engine.Start();
    auto* ads = dynamic_cast<platform::TestAds*>(&engine.ads());

    std::uniform_real_distribution<float> uniform(0, 1);
    std::string scene;
    int loads = 0;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        if (uniform(random) < 0.05f) {
            std::vector<platform::Button*> pressable;
            for (platform::Object* o : engine.Objects()) {
                auto* b = o->GetComponent<platform::Button>();
                // Hosting and joining an online duel go to the network and stretch a join code
                // (a tenth of a second each): the online tests play them, not the soak.
                const bool network = o->name() == "HostMatch" || o->name() == "Join";
                if (b != nullptr && b->isActiveAndEnabled() && b->interactable && b->onClick &&
                    !network) {
                    pressable.push_back(b);
                }
            }
            if (!pressable.empty()) {
                engine.Click(*pressable[random() % pressable.size()]);
            }
        }
        if (ads != nullptr && ads->showing() && uniform(random) < 0.1f) {
            ads->Close();
        }
        // Mostly steady frames, some long ones, now and then a stall.
        const float roll = uniform(random);
        const float dt = roll < 0.8f ? 1.0f / 60 : roll < 0.98f ? uniform(random) * 0.1f : 0.5f;
        engine.Frame(dt);

        const auto* g = engine.Service<rps::GameManager>().get();
        const auto* s = engine.Service<rps::Stats>().get();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(s, nullptr);
        const std::string broken = Broken(*g, *s);
        ASSERT_TRUE(broken.empty())
            << "frame " << frame << " in " << engine.activeScene() << ": " << broken;
        if (engine.activeScene() != scene) {
            scene = engine.activeScene();
            ++loads;
            // Leaving a match screen saves both files; each must read back whole.
            for (const std::string& path : {world.SoloPath(), world.DuoPath()}) {
                if (std::filesystem::exists(path)) {
                    ASSERT_NO_THROW(rps::ReadPlayerData(rpstest::ReadBytes(path), path))
                        << "frame " << frame;
                }
            }
        }
    }
    EXPECT_GT(loads, 100) << "the random player hardly got anywhere";
}

} // namespace
