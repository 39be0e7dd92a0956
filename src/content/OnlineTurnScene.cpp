#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "content/TurnScreen.hpp"
#include "online/OnlineService.hpp"
#include "online/OnlineStatus.hpp"

namespace content {

// The online turn: both players choose at once, each on their own computer. The hands go to the
// online service, which commits to them and, once both are revealed, hands both choices to the
// match core in the local duo order; the other side's state is shown under the hands. The second
// turn screen looks the same, without the hands, for the one frame in which player two's choice
// is given.
void BuildOnlineTurn(platform::Engine& engine, bool second) {
    MakeBackdrop(engine);
    auto& service = *engine.Service<online::OnlineService>();
    auto& turns = engine.CreateObject("TurnHandler").AddComponent<rps::TurnHandler>();
    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "Round One", 56, kYellow);
    auto& status = engine.CreateObject("OnlineStatus").AddComponent<online::OnlineStatus>();
    const std::string you = service.LocalName();
    turns.Player1Text = MakePrompt(engine, "Player1Text", "You are " + you + "\nMake Your Choice!");
    turns.Player2Text = MakePrompt(engine, "Player2Text", "");
    turns.Player2Text->object().SetActive(false);

    const auto choose = Call(
        service, [](online::OnlineService& s, const std::string& a) { s.Choose(std::stoi(a)); });
    const std::string command = "OnlineService.Choose(";
    turns.Rock = MakeChoiceButton(engine, rules::Hand::Rock, 130, command, choose);
    turns.Paper = MakeChoiceButton(engine, rules::Hand::Paper, 500, command, choose);
    turns.Scissors = MakeChoiceButton(engine, rules::Hand::Scissor, 870, command, choose);
    const auto leave =
        Call(service, [](online::OnlineService& s, const std::string&) { s.LeaveMatch(); });
    MakeButton(engine, "Menu", {24, 24, 186, 64}, "MENU", "OnlineService.LeaveMatch", leave);
    auto& claim =
        MakeButton(engine, "Claim", {440, 470, 400, 84}, "CLAIM THE ROUND", "OnlineService.Claim",
                   Call(service, [](online::OnlineService& s, const std::string&) { s.Claim(); }));
    claim.object().SetActive(false);
    status.Claim = claim;
    // Esc asks first, as in a local match; the other player goes on meanwhile.
    MakeLeaveQuestion(engine, "OnlineService.LeaveMatch", leave, {}, false);
    status.Rock = turns.Rock;
    status.Paper = turns.Paper;
    status.Scissors = turns.Scissors;
    status.Prompt = turns.Player1Text;
    status.ChoiceText = MakeText(engine, "ChoiceText", {190, 340, 900, 100}, "", 56, kYellow);
    status.StatusText = MakeText(engine, "StatusText", {190, 620, 900, 60}, "", 40);
    if (second) {
        // The one frame of the hand-over: the hands are already given.
        for (auto* hand : {&turns.Rock, &turns.Paper, &turns.Scissors}) {
            (*hand)->object().SetActive(false);
        }
    }
}

} // namespace content
