#include "computer/CleverComputer.hpp"
#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "match/SceneNames.hpp"
#include "screens/ChoiceBars.hpp"
#include "screens/StatsTextUpdater.hpp"
#include "stats/Stats.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace content {

namespace {

using Field = platform::Ref<platform::Text> rps::StatsTextUpdater::*;
using Row = std::pair<const char*, Field>;

constexpr float kSoloX = 80;
constexpr float kDuoX = 700;
constexpr float kColumnWidth = 500;
constexpr float kFirstRowY = 184;
constexpr float kRowStep = 38;
constexpr float kRowHeight = 34;
constexpr float kRowFont = 30;
// What the clever computer has learnt, in smaller lines under its record; they may run on below
// the duo column, which ends higher.
constexpr float kInsightFirstY = 562;
constexpr float kInsightStep = 26;
constexpr float kInsightHeight = 28;
constexpr float kInsightFont = 24;
constexpr float kInsightWidth = 1120;
constexpr float kResetY = 650;
// The three percentage rows leave room on their right for the hands' bars.
constexpr int kFirstShareRow = 6;
constexpr int kShareRows = 3;
constexpr float kShareTextWidth = 372;
constexpr float kBarGap = 12;
constexpr float kBarWidth = 190;
constexpr float kBarHeight = 24;
// Light blue: the computer speaking, apart from the counters.
constexpr platform::Color kInsightInk{0.72f, 0.86f, 1, 1};

// One column: its heading, then one left-aligned text per row, empty until the controller's
// first frame fills it (a half whose file cannot be read says so in its first two rows).
void MakeColumn(platform::Engine& engine, rps::StatsTextUpdater& updater, float x,
                const std::string& name, const std::string& heading, const std::vector<Row>& rows,
                bool shares = false) {
    MakeText(engine, name, {x, 120, kColumnWidth, 56}, heading, 44, kYellow);
    float y = kFirstRowY;
    int row = 0;
    for (const auto& [objectName, field] : rows) {
        const bool share = shares && row >= kFirstShareRow && row < kFirstShareRow + kShareRows;
        ++row;
        auto& text =
            MakeText(engine, objectName, {x, y, share ? kShareTextWidth : kColumnWidth, kRowHeight},
                     "", kRowFont);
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
                {"scissorPer", &U::scissorPer},
                {"cleverRecord", &U::cleverRecord}},
               true);
    MakeColumn(engine, updater, kDuoX, "DuoHeading", "TWO PLAYERS",
               {{"playerOneWin", &U::playerOneWin},
                {"playerTwoWin", &U::playerTwoWin},
                {"duoDraw", &U::duoDraw},
                {"playerOneRoundWin", &U::playerOneRoundWin},
                {"playerTwoRoundWin", &U::playerTwoRoundWin},
                {"duoRoundDraw", &U::duoRoundDraw}});
    // The clever computer's record is the longest line: it may reach into the gap between the
    // columns, which the duo column leaves empty that low.
    updater.cleverRecord->object().rect->w = kDuoX - kSoloX - 20;
    float insightY = kInsightFirstY;
    for (const auto& [name, field] :
         {Row{"cleverFavourite", &U::cleverFavourite}, Row{"cleverHabit", &U::cleverHabit},
          Row{"cleverGuesses", &U::cleverGuesses}}) {
        auto& text = MakeText(engine, name, {kSoloX, insightY, kInsightWidth, kInsightHeight}, "",
                              kInsightFont, kInsightInk);
        text.align = platform::TextAlign::Left;
        updater.*field = &text;
        insightY += kInsightStep;
    }

    // Each hand's bar lies on a dim track of the full length, so its share reads at a glance.
    auto& bars = engine.CreateObject("ChoiceBars").AddComponent<rps::ChoiceBars>();
    bars.fullWidth = kBarWidth;
    auto& group = engine.CreateObject("ChoiceBarsGroup");
    bars.group = group;
    const struct {
        const char* name;
        platform::Ref<platform::Image> rps::ChoiceBars::*bar;
        platform::Color color;
    } kBars[] = {
        {"rockBar", &rps::ChoiceBars::rockBar, {0.95f, 0.62f, 0.25f, 1}},
        {"paperBar", &rps::ChoiceBars::paperBar, {0.4f, 0.72f, 1, 1}},
        {"scissorsBar", &rps::ChoiceBars::scissorsBar, {0.95f, 0.42f, 0.58f, 1}},
    };
    float barY = kFirstRowY + kFirstShareRow * kRowStep + (kRowHeight - kBarHeight) / 2;
    for (const auto& b : kBars) {
        const platform::Rect box{kSoloX + kShareTextWidth + kBarGap, barY, kBarWidth, kBarHeight};
        auto& track = MakeImage(engine, std::string(b.name) + "Track", box, "bar", &group);
        track.color = {1, 1, 1, 0.16f};
        auto& bar = MakeImage(engine, b.name, box, "bar", &group);
        bar.color = b.color;
        bars.*b.bar = bar;
        barY += kRowStep;
    }

    MakeButton(engine, "Back", {24, 24, 186, 64}, "BACK", "StatsTextUpdater.Back",
               Call(updater, [](U& u, const std::string&) { u.Back(); }));
    // Years of statistics go with one press, so the first press only asks for a second. A reset
    // reaches the screen only through a load, so the screen is loaded again at once.
    const auto resetButton = [&engine](const std::string& name, float x, const std::string& caption,
                                       void (rps::Stats::*reset)(), std::function<void()> onArm,
                                       std::function<void()> alsoReset) {
        auto& button =
            MakeButton(engine, name, {x, kResetY, 320, 56}, caption, "Stats." + name, {});
        platform::Ref<platform::Text> text(CaptionOf(button));
        button.onClick = [&engine, text, reset, onArm, alsoReset,
                          armed = false](const std::string&) mutable {
            if (!armed) {
                armed = true;
                text->text = "PRESS AGAIN TO CLEAR";
                if (onArm) {
                    onArm();
                }
                return;
            }
            ((*engine.Service<rps::Stats>()).*reset)();
            if (alsoReset) {
                alsoReset();
            }
            engine.LoadScene(rps::scene::kStats);
        };
    };
    // The clever computer's record and what it learnt belong to the one player: they go with
    // the column, and the lines under the record say so before the second press.
    platform::Ref<platform::Text> favourite(updater.cleverFavourite);
    platform::Ref<platform::Text> habit(updater.cleverHabit);
    platform::Ref<platform::Text> guesses(updater.cleverGuesses);
    resetButton(
        "ResetSolo", kSoloX, "RESET ONE PLAYER", &rps::Stats::ResetSolo,
        [favourite, habit, guesses] {
            favourite->text = "Press again to clear these statistics, and the clever computer";
            habit->text = "forgets you too: its record and every round it learnt from.";
            guesses->text = "";
        },
        [&engine] {
            if (const auto clever = engine.Service<rps::CleverComputer>()) {
                clever->Forget();
            }
        });
    resetButton("ResetDuo", kDuoX, "RESET TWO PLAYERS", &rps::Stats::ResetDuo, {}, {});
}

} // namespace content
