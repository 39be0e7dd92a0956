#pragma once

#include "platform/Engine.hpp"

#include <filesystem>
#include <string>

namespace app {

// Walks through every screen as a player would, pressing the game's own buttons, the same
// presses every time: from the menu the statistics, the credits and the online screen, then a
// match against the computer and one of two players (a drawn round, a round each way), each
// played to its end and left for the menu.
class ScreenTour {
public:
    // Call before every frame; presses at most one button. False once the tour is back on the
    // menu after both matches.
    bool BeforeFrame(platform::Engine& engine);

private:
    bool Press(platform::Engine& engine, const std::string& name);

    std::string scene_;
    float wait_ = 0;
    int menuVisits_ = 0;
    int turns_ = 0;
    bool done_ = false;
};

// What a tour of every screen (ScreenTour) draws, at the 1280 x 720 window's size, in the form
// of the plan the game ships (kShippedPlan): which screen followed which and what art each drew
// at which size. Nothing is rasterised; the game's files go to a folder of their own, removed
// afterwards.
std::string SurveyScreens(const std::filesystem::path& assetsDir);

} // namespace app
