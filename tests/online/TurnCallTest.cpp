#include "online/TurnCall.hpp"

#include "../support/TempDir.hpp"
#include "content/Scenes.hpp"
#include "online/OnlineService.hpp"
#include "program/Wiring.hpp"

#include <gtest/gtest.h>

namespace {

// A player away from the window is called back once for each online turn that waits for their
// hand, and never in a local match.
TEST(TurnCall, CallsOnceForEachOnlineTurnAndNeverInALocalMatch) {
    rpstest::TempDir dir;
    app::CommandLine options;
    options.dataDir = dir.path().string();
    options.adGameId = app::kNoAds;
    platform::Engine engine(
        content::Scenes(), app::MakeServices(options, std::make_unique<platform::HeadlessAudio>()));
    engine.Start();
    online::TurnCall call;
    engine.LoadScene("PlayerOneTurn");
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(call.Update(engine)) << "a local match";

    online::OnlineSetup setup;
    setup.role = online::Role::Host;
    setup.port = 0;
    setup.code = "ACDE3467";
    online::OnlineService::Start(engine, setup);
    engine.LoadScene("PlayerOneTurn");
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(call.Update(engine));
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(call.Update(engine)) << "once for the turn";
    engine.LoadScene("PlayerOneTurn");
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(call.Update(engine)) << "the next round's turn";
}

} // namespace
