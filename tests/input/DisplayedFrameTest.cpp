#include "input/DisplayedFrame.hpp"

#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "program/Wiring.hpp"
#include "runner/StateDump.hpp"
#include "screens/Settings.hpp"
#include "screens/SpeedUpHint.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;
using rpstest::World;

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// A solo round up to its result screen, half a second in, so that a press is taken.
std::unique_ptr<World> ResultScreen(bool speedUpUsed) {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.computerHands = {1, 2, 1};
    options.adverts = false;
    auto world = std::make_unique<World>(std::move(options));
    if (speedUpUsed) {
        world->engine().preferences().SetFloat(rps::SpeedUpHint::kUsedKey, 1);
    }
    world->Until("Menu");
    world->Press("Splash");
    world->Seconds(0.6); // faded
    world->Press("OnePlayer");
    world->Press("Rock");
    world->Until("ResultScene");
    world->Seconds(0.5);
    return world;
}

// What one run of the result screen shows: the state after every step, the cues of each step.
struct Playthrough {
    std::vector<ordered_json> states;
    std::vector<std::vector<std::string>> cues;
    ordered_json statsAfterward;
};

std::vector<std::string> TakeCues(World& world) {
    std::vector<std::string> cues = world.audio().played;
    world.audio().played.clear();
    return cues;
}

TEST(DisplayedFrame, HoldingFPlaysTheResultScreenAtFourFramesADisplayedFrameAndChangesNothingElse) {
    constexpr int kDisplayed = 150; // ten seconds of result screen at normal speed, fast
    Playthrough normal;
    {
        auto world = ResultScreen(true);
        TakeCues(*world);
        std::vector<std::string> cues;
        for (int i = 1; i <= kDisplayed * app::kFastForwardFrames; ++i) {
            world->Frames(1);
            for (auto& cue : TakeCues(*world)) {
                cues.push_back(cue);
            }
            if (i % app::kFastForwardFrames == 0) {
                normal.states.push_back(app::DumpState(world->engine()));
                normal.cues.push_back(std::exchange(cues, {}));
            }
        }
        world->Press("Reset");
        normal.statsAfterward = app::DumpState(world->engine())["Stats"];
    }
    Playthrough fast;
    {
        auto world = ResultScreen(true);
        TakeCues(*world);
        app::Input input(app::GameInputNames());
        input.Update(world->engine());
        input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_f), world->engine(), nullptr);
        for (int i = 0; i < kDisplayed; ++i) {
            ASSERT_EQ(app::RunDisplayedFrame(world->engine(), input, rpstest::kFrame),
                      app::kFastForwardFrames);
            fast.states.push_back(app::DumpState(world->engine()));
            fast.cues.push_back(TakeCues(*world));
        }
        world->Press("Reset");
        fast.statsAfterward = app::DumpState(world->engine())["Stats"];
    }
    ASSERT_EQ(fast.states.size(), normal.states.size());
    for (std::size_t i = 0; i < normal.states.size(); ++i) {
        ASSERT_EQ(fast.states[i], normal.states[i]) << "after displayed frame " << i + 1;
        ASSERT_EQ(fast.cues[i], normal.cues[i]) << "in displayed frame " << i + 1;
    }
    EXPECT_EQ(fast.statsAfterward, normal.statsAfterward);
    EXPECT_TRUE(normal.states.back()["objects"]["Reset"]["active"].get<bool>())
        << "the run reached the buttons";
}

// The hint shows until the player has sped a result screen up once; releasing F goes back to one
// engine frame a displayed frame; F held from before the screen came speeds it up as well.
TEST(DisplayedFrame, TheHintShowsUntilFastForwardIsUsedOnce) {
    auto world = ResultScreen(false);
    platform::Engine& engine = world->engine();
    app::Input input(app::GameInputNames());
    input.Update(engine);
    EXPECT_TRUE(world->Active("SpeedUpHint"));
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), 1);
    input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_f), engine, nullptr);
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), app::kFastForwardFrames);
    EXPECT_FALSE(world->Active("SpeedUpHint"));
    input.Handle(KeyEvent(SDL_KEYUP, SDLK_f), engine, nullptr);
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), 1);

    // Held from the result screen into the next round's, and on into its result screen.
    input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_f), engine, nullptr);
    world->Seconds(10);
    world->Press("Reset");
    world->Press("Rock");
    world->Until("ResultScene");
    world->Seconds(0.5);
    EXPECT_FALSE(world->Active("SpeedUpHint")) << "used once is enough";
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), app::kFastForwardFrames);
}

// The quick setting plays the result screen at two engine frames a displayed frame, through the
// same path as holding F, which still plays it at four; every other screen keeps one.
TEST(DisplayedFrame, TheQuickSettingPlaysOnlyTheResultScreenAtTwiceItsSpeed) {
    auto world = ResultScreen(true);
    platform::Engine& engine = world->engine();
    engine.preferences().SetFloat(rps::setting::kQuickResult, 1);
    app::Input input(app::GameInputNames());
    input.Update(engine);
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), app::kQuickFrames);
    input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_f), engine, nullptr);
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), app::kFastForwardFrames);
    input.Handle(KeyEvent(SDL_KEYUP, SDLK_f), engine, nullptr);
    // The announcement of an undecided round, 8.8 s in, comes in half the displayed frames: 0.6 s
    // have passed.
    int displayed = 0;
    while (!world->Active("Reset") && displayed < 1000) {
        app::RunDisplayedFrame(engine, input, rpstest::kFrame);
        ++displayed;
    }
    EXPECT_NEAR(displayed, (8.8 - 0.6) * 60 / 2, 1);
    world->Press("Reset");
    EXPECT_EQ(app::RunDisplayedFrame(engine, input, rpstest::kFrame), 1) << "a turn screen";
}

} // namespace
