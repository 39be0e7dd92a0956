#include "runner/Autoplay.hpp"

#include "../support/TempDir.hpp"
#include "content/Scenes.hpp"
#include "look/Overlay.hpp"
#include "program/Wiring.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The window's loop without the drawing: the autoplayer before every frame, and the overlay the
// window would draw over the game whenever the ad service says it is up. Drawn, the matches
// below would take half a minute.
TEST(Autoplay, KeepsPlayingOverSeveralLostMatchesWithNoAdvertisementLeftOnScreen) {
    rpstest::TempDir dir;
    app::CommandLine options;
    options.dataDir = dir.path().string();
    options.seed = 1;
    platform::Engine engine(content::Scenes(), app::MakeServices(options, nullptr));
    const auto* overlay = dynamic_cast<const app::OverlayProvider*>(&engine.ads());
    ASSERT_NE(overlay, nullptr);
    std::ostringstream out;
    app::Autoplayer player(1, out);
    engine.Start();

    constexpr float kFrame = 1.0f / 60;
    int upFor = 0;
    int longestUp = 0;
    int roundsAtThirdLoss = -1;
    for (int frame = 0; frame < 60000; ++frame) {
        player.BeforeFrame(engine);
        engine.Frame(kFrame);
        upFor = overlay->OverlayShowing() ? upFor + 1 : 0;
        longestUp = std::max(longestUp, upFor);
        if (roundsAtThirdLoss < 0 && Count(out.str(), "(solo): COMPUTER WINS THE GAME!") == 3) {
            roundsAtThirdLoss = player.rounds();
        }
        if (roundsAtThirdLoss >= 0 && player.rounds() > roundsAtThirdLoss + 1) {
            break;
        }
    }
    // A person's pause on a screen is under a second; the advertisement is closed within it.
    EXPECT_LE(longestUp, 60) << "frames with the advertisement up at once";
    EXPECT_FALSE(overlay->OverlayShowing());
    ASSERT_GE(roundsAtThirdLoss, 0) << out.str();
    EXPECT_GT(player.rounds(), roundsAtThirdLoss + 1) << "play goes on after the third loss";
    EXPECT_GE(engine.ads().shown(), 3);
}

} // namespace
