#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"

namespace content {

void BuildMenu(platform::Engine& engine) {
    MakeBackdrop(engine);
    MakeText(engine, "Title", {140, 60, 1000, 140}, "RPS DUEL", 110, kYellow);
    auto mode = [](bool duo) {
        return [duo](const std::string&) { rps::GameManager::instance->NumberOfPlayers(duo); };
    };
    MakeButton(engine, "OnePlayer", {440, 260, 400, 90}, "ONE PLAYER",
               "GameManager.NumberOfPlayers(false)", mode(false));
    MakeButton(engine, "TwoPlayers", {440, 380, 400, 90}, "TWO PLAYERS",
               "GameManager.NumberOfPlayers(true)", mode(true));
}

} // namespace content
