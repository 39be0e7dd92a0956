#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <string>

namespace rps {

// The controller of the two turn screens and the result screen. It takes its role every frame
// from the match state: a turn screen while a turn flag is set, the result screen otherwise.
class TurnHandler : public platform::Component {
public:
    platform::Ref<platform::Button> Reset;
    platform::Ref<platform::Button> Menu;
    platform::Ref<platform::Text> ResetText;
    platform::Ref<platform::Button> Rock;
    platform::Ref<platform::Button> Paper;
    platform::Ref<platform::Button> Scissors;
    platform::Ref<platform::Text> Player1Text;
    platform::Ref<platform::Text> Player2Text;
    platform::Ref<platform::Text> WinnerText;
    platform::Ref<platform::Text> RoundText;

    // While set, the per-frame routine does nothing; commands still work.
    bool isPaused = false;

    // Player one's choice button.
    void Turn1(int choose);
    // Player two's choice button: hides the buttons; the result screen follows 0.3 s later.
    void Turn2(int choose);
    // The next-round button: records, saves, and goes on with the match.
    void Restart();
    // The menu button: records, saves, and abandons the match.
    void BackToMenu();
    void Pause();
    void Resume();

    // Sets the round and match announcement texts.
    void CheckWinner();
    // oldString, a line feed, then newLine.
    std::string AddLine(const std::string& oldString, const std::string& newLine) const;

    // Adds the result screen's round, and the match it decided, to the game's statistics.
    static void UpdateStats(platform::Engine& engine);
    // Adds the result screen's solo round to the game's clever computer's history.
    static void RecordSoloRound(platform::Engine& engine);

    // The timers, for dumps and tests.
    float timeToWaitLeft() const { return timeToWait; }
    float soundDelayLeft() const { return soundDelay; }
    float timeForAnimLeft() const { return timeForAnim; }
    float timeForTextLeft() const { return timeForText; }

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    // Records a result screen once: the statistics and the solo history.
    void RecordRound();
    void ChangeTextColor();
    void PlayerOrBot();
    void Hide(platform::Ref<platform::Button>& button);

    float timeToWait = 2.5f;
    float soundDelay = 0.3f;
    float timeForAnim = 11.8f;
    float timeForText = 3;
    bool didClick = false;
};

} // namespace rps
