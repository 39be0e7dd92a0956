/*
 * Plays the same five matches three ways at once, as a host, as a joiner and as a local duo, and
 * compares the statistics files the three games leave behind. The host has to start first, because
 * the joiner's arguments need the port it reports. The local run is the yardstick: both online
 * files must equal its file byte for byte. The dumps of the host and joiner then show how the
 * session stood and how it ended.
 */
#include "DuelScripts.hpp"
#include "Headless.hpp"

#include <gtest/gtest.h>

using rpstest::HeadlessGame;
using rpstest::LocalScript;
using rpstest::MatchPlay;
using rpstest::OnlineScript;

namespace {

std::vector<std::string> HostArgs(std::uint16_t port, const char* code = "ACDE3467") {
    return {"--host", "--port", std::to_string(port), "--code", code};
}

std::vector<std::string> JoinArgs(std::uint16_t port, const char* code = "ACDE3467") {
    return {"--join", "127.0.0.1:" + std::to_string(port), "--code", code};
}

} // namespace

TEST(OnlineDuel, WholeMatchesRecordTheSameOnBothComputersAsALocalDuo) {
    const std::vector<MatchPlay> matches = {
        {"player one wins in round two", {{"Rock", "Scissors"}, {"Paper", "Rock"}}},
        {"player two wins in round two", {{"Rock", "Paper"}, {"Scissors", "Rock"}}},
        {"drawn in round three", {{"Rock", "Rock"}, {"Paper", "Paper"}, {"Scissors", "Scissors"}}},
        {"player one wins in round three",
         {{"Rock", "Paper"}, {"Scissors", "Paper"}, {"Paper", "Rock"}}},
        {"player two wins in round three",
         {{"Paper", "Paper"}, {"Paper", "Paper"}, {"Rock", "Paper"}}},
    };
    HeadlessGame host(OnlineScript(matches, true), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    HeadlessGame join(OnlineScript(matches, false), JoinArgs(port), RPS_BINARY);
    HeadlessGame local(LocalScript(matches), {}, RPS_BINARY);
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    ASSERT_EQ(join.Wait(), 0) << join.errors;
    ASSERT_EQ(local.Wait(), 0) << local.errors;

    const std::string stats = local.File("MultiplayerStats.dat");
    // Guards the comparisons below: without a known size, three empty files would agree with each
    // other and pass.
    ASSERT_EQ(stats.size(), 464u);
    EXPECT_EQ(host.File("MultiplayerStats.dat"), stats);
    EXPECT_EQ(join.File("MultiplayerStats.dat"), stats);
    // Nothing of an online duel is counted as solo play.
    EXPECT_EQ(host.File("SinglePlayerStats.dat"), local.File("SinglePlayerStats.dat"));
    EXPECT_EQ(join.File("SinglePlayerStats.dat"), local.File("SinglePlayerStats.dat"));

    // Before the host left, the last match was still on its result screen, not yet recorded.
    const auto& s = host.dumps.front()["Stats"];
    EXPECT_EQ(s["playerOneGameWins"], 2);
    // Player two takes the second and fifth matches, but the fifth is the one not yet recorded, so
    // this stays at 1. Player one's two, the first and fourth, are both in.
    EXPECT_EQ(s["playerTwoGameWins"], 1);
    EXPECT_EQ(s["duoGameDraws"], 1);
    EXPECT_EQ(join.dumps.back()["scene"], "Menu");
    EXPECT_EQ(join.dumps.back()["notice"], "Player one left the match");
    EXPECT_EQ(host.dumps.back()["notice"], "");
    const auto& online = host.dumps.front()["online"];
    EXPECT_EQ(online["role"], "host");
    // Asked for port 0, the host listened where the system put it, and said so once.
    EXPECT_EQ(online["port"], port);
    EXPECT_EQ(host.hosted, std::vector<std::string>{"Hosting on UDP port " + std::to_string(port)});
    EXPECT_EQ(online["link"], "connected");
    // Rounds are numbered on across matches and do not restart: 2 + 2 + 3 + 3 + 3 = 13.
    EXPECT_EQ(online["round"], 13);
    EXPECT_EQ(online["local"], "revealed");
    EXPECT_EQ(online["remote"], "revealed");
    for (const auto& [why, count] : online["dropped"].items()) {
        EXPECT_EQ(count, 0) << why;
    }
}
