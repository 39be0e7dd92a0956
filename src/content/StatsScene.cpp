#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "stats/Stats.hpp"
#include "stats/StatsTextUpdater.hpp"

#include <utility>
#include <vector>

namespace content {

namespace {

using Field = platform::Ref<platform::Text> rps::StatsTextUpdater::*;
using Row = std::pair<const char*, Field>;

constexpr float kSoloX = 80;
constexpr float kDuoX = 700;
constexpr float kColumnWidth = 500;
constexpr float kFirstRowY = 190;
constexpr float kRowStep = 48;

// One column: its heading, then one left-aligned text per row, empty until the controller's
// first frame fills it (a damaged file leaves the rows empty and the error in the log).
void MakeColumn(platform::Engine& engine, rps::StatsTextUpdater& updater, float x,
                const std::string& name, const std::string& heading, const std::vector<Row>& rows) {
    MakeText(engine, name, {x, 120, kColumnWidth, 56}, heading, 44, kYellow);
    float y = kFirstRowY;
    for (const auto& [objectName, field] : rows) {
        auto& text = MakeText(engine, objectName, {x, y, kColumnWidth, 44}, "", 32);
        text.align = platform::TextAlign::Left;
        updater.*field = &text;
        y += kRowStep;
    }
}

} // namespace

void BuildStats(platform::Engine& engine) {
    using U = rps::StatsTextUpdater;
    MakeBackdrop(engine);
    MakeText(engine, "Heading", {340, 24, 600, 80}, "STATISTICS", 64, kYellow);
    auto& updater = engine.CreateObject("StatsTextUpdater").AddComponent<U>();

    MakeColumn(engine, updater, kSoloX, "SoloHeading", "ONE PLAYER",
               {{"soloGameWin", &U::soloGameWin},
                {"soloGameLose", &U::soloGameLose},
                {"soloGameDraw", &U::soloGameDraw},
                {"soloRoundWin", &U::soloRoundWin},
                {"soloRoundLose", &U::soloRoundLose},
                {"soloRoundDraw", &U::soloRoundDraw},
                {"rockPer", &U::rockPer},
                {"paperPer", &U::paperPer},
                {"scissorPer", &U::scissorPer}});
    MakeColumn(engine, updater, kDuoX, "DuoHeading", "TWO PLAYERS",
               {{"playerOneWin", &U::playerOneWin},
                {"playerTwoWin", &U::playerTwoWin},
                {"duoDraw", &U::duoDraw},
                {"playerOneRoundWin", &U::playerOneRoundWin},
                {"playerTwoRoundWin", &U::playerTwoRoundWin},
                {"duoRoundDraw", &U::duoRoundDraw}});

    MakeButton(engine, "Back", {24, 24, 186, 64}, "BACK", "StatsTextUpdater.Back",
               Call(updater, [](U& u, const std::string&) { u.Back(); }));
    // A reset reaches the screen only through a load, so the screen is loaded again at once.
    MakeButton(engine, "ResetSolo", {kSoloX, 636, 320, 64}, "RESET ONE PLAYER", "Stats.ResetSolo",
               [&engine](const std::string&) {
                   rps::Stats::instance->ResetSolo();
                   engine.LoadScene("Stats");
               });
    MakeButton(engine, "ResetDuo", {kDuoX, 636, 320, 64}, "RESET TWO PLAYERS", "Stats.ResetDuo",
               [&engine](const std::string&) {
                   rps::Stats::instance->ResetDuo();
                   engine.LoadScene("Stats");
               });
}

} // namespace content
