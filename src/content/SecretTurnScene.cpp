#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "content/TurnScreen.hpp"
#include "screens/SecretDuel.hpp"

namespace content {

namespace {

constexpr float kCardWidth = 180;
constexpr float kCardStep = 200;
constexpr float kCardTop = 250;
constexpr float kCardHeight = 270;

// One side: its name, its line, and its three cards, each with its key in the corner.
void MakeSide(platform::Engine& engine, rps::SecretDuel& duel, int player) {
    const bool one = player == 1;
    const float left = one ? 40 : 660;
    const std::string side = one ? "One" : "Two";
    const char* keys = one ? "asd" : "jkl";
    MakeText(engine, "Player" + side + "Name", {left, 120, 580, 60},
             one ? "PLAYER ONE" : "PLAYER TWO", 46, kYellow);
    auto& status = MakeText(engine, "Player" + side + "Status", {left, 184, 580, 56},
                            one ? "Keys A, S, D" : "Keys J, K, L", 36);
    duel.StatusText[static_cast<std::size_t>(player - 1)] = status;
    auto& cards = engine.CreateObject(side + "Cards");
    duel.Cards[static_cast<std::size_t>(player - 1)] = cards;
    for (std::size_t i = 0; i < rules::kHands.size(); ++i) {
        const rules::HandNames& names = rules::kHands[i];
        const int value = rules::ValueOf(names.hand);
        const float x = left + 10 + kCardStep * static_cast<float>(i);
        const std::string name = side + std::string(names.object);
        auto& card = engine.CreateObject(name, &cards);
        card.rect = platform::Rect{x, kCardTop, kCardWidth, kCardHeight};
        auto& button = card.AddComponent<platform::Button>();
        button.command =
            "SecretDuel.Choose(" + std::to_string(player) + "," + std::to_string(value) + ")";
        button.onClick = Call(duel, [player, value](rps::SecretDuel& d, const std::string&) {
            d.Choose(player, value);
        });
        button.shortcut = keys[i];
        // Darker than the turn screens' cards, so that the keys in their corners read clearly.
        button.color = {0.1f, 0.2f, 0.5f, 1};
        MakeImage(engine, name + "Hand", {x + 24, kCardTop + 50, 132, 132},
                  std::string(names.picture), &card);
        MakeText(engine, name + "Text", {x, kCardTop + 196, kCardWidth, 50},
                 std::string(names.caption), 30, kWhite, &card);
        const char key[] = {static_cast<char>(keys[i] - 'a' + 'A'), '\0'};
        MakeText(engine, name + "Key", {x + 8, kCardTop + 6, 40, 40}, key, 32, kKeyHint, &card);
    }
}

} // namespace

// Both players choose at once on one keyboard, player one on the left with A, S and D, player two
// on the right with J, K and L; each side shows only "CHOSEN" once it has.
void BuildSecretTurn(platform::Engine& engine) {
    MakeBackdrop(engine);
    auto& turns = engine.CreateObject("TurnHandler").AddComponent<rps::TurnHandler>();
    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "Round One", 56, kYellow);
    // The controller reads this object's active flag to tell the hand-over of a turn screen; it
    // stays active, and having no box it is neither drawn nor pressable.
    auto& handOver = engine.CreateObject("Scissors").AddComponent<platform::Button>();
    handOver.interactable = false;
    turns.Scissors = handOver;
    auto& duel = engine.CreateObject("SecretDuel").AddComponent<rps::SecretDuel>();
    duel.Turns = turns;
    MakeSide(engine, duel, 1);
    MakeSide(engine, duel, 2);
    auto& divider = MakeImage(engine, "Divider", {638, 130, 4, 400}, "");
    divider.color = {1, 1, 1, 0.35f};
    MakeTurnControls(engine, turns);
}

} // namespace content
