// Writes the plan the game ships (which screen follows which, what art each draws) from a tour
// of every screen: rps_screen_plan FILE, run from the source folder after changing a screen's
// art or layout (the tests say when it is out of date).
#include "program/ScreenTour.hpp"
#include "render/Assets.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rps_screen_plan FILE (the assets folder's screens.plan)\n";
        return 2;
    }
    const std::string plan = app::SurveyScreens(app::AssetsDir());
    if (plan.empty()) {
        std::cerr << "rps_screen_plan: could not draw the screens\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << plan;
    if (!out.flush()) {
        std::cerr << "rps_screen_plan: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
