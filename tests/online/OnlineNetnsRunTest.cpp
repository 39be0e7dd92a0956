/*
 * Plays matches over links that delay, lose or stop datagrams, and checks that both games still
 * record the same results, or that both report the loss. Two tests build a Link, which gives each
 * game a network namespace of its own, and start the games inside through its prefixes; a third
 * puts a relay between them instead. The two poor-link tests share their matches and the
 * comparison with a local duo. The cut test writes its own scripts, so that the link goes down at
 * a known point in round two.
 */
#include "DuelScripts.hpp"
#include "Headless.hpp"
#include "LossyRelay.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using rpstest::HeadlessGame;

namespace {

// Two network namespaces of this test's own, joined by a veth pair whose both ends delay and
// lose datagrams as a poor internet link would: 10.77.<n>.1 hosts, 10.77.<n>.2 joins. Nothing
// leaves them. Needs root; removed again at the end.
class Link {
public:
    Link() {
        // The process id keeps runs side by side apart. The remainder holds it to five digits,
        // since Linux allows an interface name 15 characters: 123456 gives 23456 and the interface
        // rps-h23456v, which is 11.
        const std::string id = std::to_string(::getpid() % 100000);
        host_ = "rps-h" + id;
        join_ = "rps-j" + id;
        // Kept within 0 to 249 to be a valid part of an address: process 123456 gives 10.77.206.
        subnet_ = "10.77." + std::to_string(::getpid() % 250) + ".";
        // Each step relies on the ones before it, and && stops at the first that fails. The ends
        // are moved into their namespaces before they get addresses, because an interface loses
        // its addresses when it changes namespace.
        ok_ = Run("ip netns add " + host_) && Run("ip netns add " + join_) &&
              Run("ip link add " + host_ + "v type veth peer name " + join_ + "v") &&
              Run("ip link set " + host_ + "v netns " + host_) &&
              Run("ip link set " + join_ + "v netns " + join_) &&
              Run(In(host_) + "ip addr add " + subnet_ + "1/24 dev " + host_ + "v") &&
              Run(In(join_) + "ip addr add " + subnet_ + "2/24 dev " + join_ + "v") &&
              Run(In(host_) + "ip link set " + host_ + "v up") &&
              Run(In(join_) + "ip link set " + join_ + "v up") &&
              Run(In(host_) + "ip link set lo up") && Run(In(join_) + "ip link set lo up");
    }
    // Deleting a namespace also destroys the veth end inside it, and its peer goes with it.
    // Results are ignored, since after a failed setup there may be no namespace to delete.
    ~Link() {
        Run("ip netns del " + host_);
        Run("ip netns del " + join_);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool ok() const { return ok_; }
    // Both ends: 100 ms ± 30 ms of delay and 5 % loss each way.
    bool Impair() {
        // netem acts on what an interface sends, so each end needs its own. A round trip then
        // takes about 200 ms, and about one in ten loses a datagram on the way: 1 - 0.95 x 0.95 =
        // 0.0975.
        return Run(In(host_) + "tc qdisc add dev " + host_ +
                   "v root netem delay 100ms 30ms loss 5%") &&
               Run(In(join_) + "tc qdisc add dev " + join_ +
                   "v root netem delay 100ms 30ms loss 5%");
    }
    // The cable pulled out: nothing passes either way.
    bool Cut() {
        // Both games keep running, but neither can tell the other it is leaving, so each has to
        // notice the silence itself.
        return Run(In(host_) + "ip link set " + host_ + "v down") &&
               Run(In(join_) + "ip link set " + join_ + "v down");
    }
    std::vector<std::string> HostPrefix() const { return {"ip", "netns", "exec", host_}; }
    std::vector<std::string> JoinPrefix() const { return {"ip", "netns", "exec", join_}; }
    std::string hostAddress() const { return subnet_ + "1"; }

private:
    static std::string In(const std::string& ns) { return "ip netns exec " + ns + " "; }
    static bool Run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string host_, join_, subnet_;
    bool ok_ = false;
};

bool Root() {
    return ::geteuid() == 0;
}

std::vector<std::string> Host(std::uint16_t port) {
    return {"--host", "--port", std::to_string(port), "--code", "ACDE3467"};
}

std::vector<std::string> Join(const Link& link, std::uint16_t port) {
    return {"--join", link.hostAddress() + ":" + std::to_string(port), "--code", "ACDE3467"};
}

const std::vector<rpstest::MatchPlay> kPoorLinkMatches = {
    {"player one wins in round three",
     {{"Rock", "Scissors"}, {"Scissors", "Rock"}, {"Paper", "Rock"}}},
    {"player two wins in round two", {{"Rock", "Paper"}, {"Scissors", "Rock"}}},
};

// Both computers' statistics after the matches, against those of the same matches played as a
// local duo.
void ExpectSameRecords(HeadlessGame& host, HeadlessGame& join) {
    HeadlessGame local(rpstest::LocalScript(kPoorLinkMatches), {}, RPS_BINARY);
    // A failed ASSERT returns from this function alone, so the calling test still runs whatever
    // follows the call.
    ASSERT_EQ(host.Wait(std::chrono::seconds(120)), 0) << host.errors;
    ASSERT_EQ(join.Wait(std::chrono::seconds(120)), 0) << join.errors;
    ASSERT_EQ(local.Wait(), 0) << local.errors;
    const std::string stats = local.File("MultiplayerStats.dat");
    ASSERT_EQ(stats.size(), 464u);
    EXPECT_EQ(host.File("MultiplayerStats.dat"), stats);
    EXPECT_EQ(join.File("MultiplayerStats.dat"), stats);
    EXPECT_EQ(join.dumps.back()["notice"], "Player one left the match");
}

} // namespace

// The same poor link without root or netem: a relay on the loopback address that delays and
// loses datagrams.
TEST(OnlineLossy, AMatchOverADelayedLossyRelayRecordsTheSameOnBoth) {
    HeadlessGame host(rpstest::OnlineScript(kPoorLinkMatches, true),
                      {"--host", "--port", "0", "--code", "ACDE3467"}, RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    // The same figures as Impair uses. The joiner is given the relay's port instead of the host's,
    // so its datagrams pass through here.
    rpstest::LossyRelay relay(port, 100, 30, 0.05);
    HeadlessGame join(rpstest::OnlineScript(kPoorLinkMatches, false),
                      {"--join", "127.0.0.1:" + std::to_string(relay.port()), "--code", "ACDE3467"},
                      RPS_BINARY);
    ExpectSameRecords(host, join);
    EXPECT_GT(relay.passed(), 0);
}

TEST(OnlineNetns, AMatchOverADelayedLossyLinkRecordsTheSameOnBoth) {
    if (!Root()) {
        GTEST_SKIP() << "network namespaces need root: run the suite as root to play over a "
                        "delayed, lossy link";
    }
    Link link;
    ASSERT_TRUE(link.ok()) << "cannot set up the namespaces";
    if (!link.Impair()) {
        GTEST_SKIP() << "this kernel has no netem queueing discipline (tc qdisc netem); "
                        "OnlineLossy plays the same link through a relay";
    }
    // A fixed port cannot clash here, since each namespace has ports of its own, and the joiner
    // can be given it without asking the host.
    const std::uint16_t port = 47800;
    HeadlessGame host(rpstest::OnlineScript(kPoorLinkMatches, true), Host(port), RPS_BINARY,
                      link.HostPrefix());
    HeadlessGame join(rpstest::OnlineScript(kPoorLinkMatches, false), Join(link, port), RPS_BINARY,
                      link.JoinPrefix());
    ExpectSameRecords(host, join);
}

TEST(OnlineNetns, ALinkCutMidRoundIsConnectionLostOnBothWithinTwelveSeconds) {
    if (!Root()) {
        GTEST_SKIP() << "network namespaces need root: run the suite as root to cut a link";
    }
    Link link;
    ASSERT_TRUE(link.ok()) << "cannot set up the namespaces";
    const std::uint16_t port = 47800;
    // Round one is played and left with NEXT ROUND; round two is cut while both choose.
    const std::string opening = "until Menu\npress Splash\nuntil PlayerOneTurn 60\n";
    // At 60 frames a second, the host waits 1 s after its dump before choosing Paper, and the
    // joiner 3 s. The cut has to fall within those pauses, so that neither choice for round two
    // gets across.
    const std::string host = opening + "press Rock\nuntil ResultScene 60\n" +
                             rpstest::kResultFrames +
                             "press Reset\nuntil PlayerOneTurn 60\ndump\nrealtime 60\n"
                             "press Paper\nuntil Menu 600\ndump\n";
    const std::string join = opening + "press Scissors\nuntil ResultScene 60\n" +
                             rpstest::kResultFrames +
                             "press Reset\nuntil PlayerOneTurn 60\ndump\nrealtime 180\n"
                             "press Paper\nuntil Menu 600\ndump\n";
    HeadlessGame hostGame(host, Host(port), RPS_BINARY, link.HostPrefix());
    HeadlessGame joinGame(join, Join(link, port), RPS_BINARY, link.JoinPrefix());
    // Both on round two's turn screen: cut the link there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((hostGame.DumpsSoFar() < 1 || joinGame.DumpsSoFar() < 1) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(link.Cut());
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_EQ(hostGame.Wait(), 0) << hostGame.errors;
    const double hostSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count();
    ASSERT_EQ(joinGame.Wait(), 0) << joinGame.errors;
    // Measured after waiting for the host too, so it may overstate the joiner's time but never
    // understates it.
    const double joinSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count();
    // OnlineNetwork expects a cut of 8 s to be survived, so a game has to give up somewhere
    // between that and these 12 s.
    EXPECT_LT(hostSeconds, 12);
    EXPECT_LT(joinSeconds, 12);
    for (const auto* side : {&hostGame, &joinGame}) {
        ASSERT_EQ(side->dumps.size(), 2u);
        const auto& before = side->dumps[0]["Stats"];
        const auto& after = side->dumps[1];
        EXPECT_EQ(after["scene"], "Menu");
        EXPECT_EQ(after["notice"], "Connection lost");
        // Round one was recorded when both went on; of round two nothing is.
        EXPECT_EQ(before["playerOneRoundWins"], 1);
        EXPECT_EQ(after["Stats"], before);
    }
}
