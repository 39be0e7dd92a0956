#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "frontend/Credits.hpp"
#include "frontend/Scrollz.hpp"

#include <array>

namespace content {

namespace {

struct Line {
    const char* text;
    float fontSize;
    platform::Color color;
};

// The roll's lines, top to bottom; an empty text leaves a gap.
constexpr std::array kLines{
    Line{"RPS DUEL", 96, kYellow},
    Line{"A game by the RPS Duel developers", 40, kWhite},
    Line{"", 40, kWhite},
    Line{"GAME DESIGN", 36, kYellow},
    Line{"The RPS Duel developers", 36, kWhite},
    Line{"PROGRAMMING", 36, kYellow},
    Line{"The RPS Duel developers", 36, kWhite},
    Line{"ART AND ANIMATION", 36, kYellow},
    Line{"The RPS Duel developers", 36, kWhite},
    Line{"SOUND AND MUSIC", 36, kYellow},
    Line{"The RPS Duel developers", 36, kWhite},
    Line{"", 40, kWhite},
    Line{"Made with SDL2", 40, kWhite},
    Line{"", 40, kWhite},
    Line{"THANKS", 36, kYellow},
    Line{"Everyone who played and tested", 36, kWhite},
    Line{"and you, for playing", 36, kWhite},
};

constexpr float kFirstLineY = platform::kCanvasHeight + 40;
constexpr float kLineStep = 70;
// The last line reaches the top edge as the 30 s run out.
constexpr float kScrollSpeed = 62;

} // namespace

void BuildCredits(platform::Engine& engine) {
    MakeBackdrop(engine);

    // Starts below the bottom edge; its position is the pixel offset its lines are drawn with.
    auto& roll = engine.CreateObject("Roll");
    roll.AddComponent<rps::Scrollz>().scrollSpeed = kScrollSpeed;
    float y = kFirstLineY;
    int number = 1;
    for (const Line& line : kLines) {
        MakeText(engine, "Line" + std::to_string(number++), {140, y, 1000, line.fontSize + 20},
                 line.text, line.fontSize, line.color, &roll);
        y += line.fontSize > 60 ? kLineStep * 1.5f : kLineStep;
    }

    auto& credits = engine.CreateObject("Credits").AddComponent<rps::Credits>();
    auto& back = MakeButton(engine, "Back", {24, 24, 186, 64}, "BACK", "Credits.ToMenu",
                            Call(credits, [](rps::Credits& c, const std::string&) { c.ToMenu(); }));
    credits.back = &back;
}

} // namespace content
