#pragma once

#include "stats/Stats.hpp"

#include <map>
#include <string>

namespace rpstest {

// Every counter of the statistics service by name, so that a step on the wrong one shows.
inline const std::map<std::string, float rps::Stats::*> kStatsCounters{
    {"soloGameWins", &rps::Stats::soloGameWins},
    {"soloRoundWins", &rps::Stats::soloRoundWins},
    {"soloGameLosses", &rps::Stats::soloGameLosses},
    {"soloRoundLosses", &rps::Stats::soloRoundLosses},
    {"soloGameDraws", &rps::Stats::soloGameDraws},
    {"soloRoundDraws", &rps::Stats::soloRoundDraws},
    {"rockCount", &rps::Stats::rockCount},
    {"paperCount", &rps::Stats::paperCount},
    {"scissorsCount", &rps::Stats::scissorsCount},
    {"totalCount", &rps::Stats::totalCount},
    {"playerOneGameWins", &rps::Stats::playerOneGameWins},
    {"playerOneRoundWins", &rps::Stats::playerOneRoundWins},
    {"playerTwoGameWins", &rps::Stats::playerTwoGameWins},
    {"playerTwoRoundWins", &rps::Stats::playerTwoRoundWins},
    {"duoGameDraws", &rps::Stats::duoGameDraws},
    {"duoRoundDraws", &rps::Stats::duoRoundDraws},
};

} // namespace rpstest
