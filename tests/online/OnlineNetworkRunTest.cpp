// Whole matches between two games over a relay on the loopback address that cuts, corrupts,
// copies, loses and replays datagrams, and with strangers flooding and guessing at the host:
// each time both computers must record the same as the same matches played as a local duo.
#include "DuelScripts.hpp"
#include "Headless.hpp"
#include "LossyRelay.hpp"
#include "online/Session.hpp"
#include "online/UdpSocket.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using rpstest::HeadlessGame;
using rpstest::LocalScript;
using rpstest::MatchPlay;
using rpstest::OnlineScript;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kLoopback = 0x7F000001;

// Runs a function on a thread until the test's end, however it ends.
class Beside {
public:
    explicit Beside(std::function<void(const std::atomic<bool>& stop)> run)
        : thread_([this, run] { run(stop_); }) {}
    ~Beside() {
        stop_ = true;
        thread_.join();
    }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double Now() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

const std::vector<MatchPlay> kOneMatch = {
    {"player one wins in round three",
     {{"Rock", "Scissors"}, {"Scissors", "Rock"}, {"Paper", "Rock"}}},
};

std::vector<std::string> HostArgs(std::uint16_t port) {
    return {"--host", "--port", std::to_string(port), "--code", "ACDE3467"};
}

std::vector<std::string> JoinArgs(std::uint16_t port, const char* code = "ACDE3467") {
    return {"--join", "127.0.0.1:" + std::to_string(port), "--code", code};
}

// Both games' statistics after the matches, against those of the same matches as a local duo;
// the joiner was told the host left.
void ExpectSameRecords(const std::vector<MatchPlay>& matches, HeadlessGame& host,
                       HeadlessGame& join) {
    HeadlessGame local(LocalScript(matches), {}, RPS_BINARY);
    ASSERT_EQ(host.Wait(std::chrono::seconds(120)), 0) << host.errors;
    ASSERT_EQ(join.Wait(std::chrono::seconds(120)), 0) << join.errors;
    ASSERT_EQ(local.Wait(), 0) << local.errors;
    const std::string stats = local.File("MultiplayerStats.dat");
    ASSERT_EQ(stats.size(), 464u);
    EXPECT_EQ(host.File("MultiplayerStats.dat"), stats);
    EXPECT_EQ(join.File("MultiplayerStats.dat"), stats);
    EXPECT_EQ(join.dumps.back()["notice"], "Player one left the match");
}

// Waits until each game has printed `n` dumps, at most `limit`.
bool AwaitDumps(const HeadlessGame& a, const HeadlessGame& b, std::size_t n,
                std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + limit;
    while (a.DumpsSoFar() < n || b.DumpsSoFar() < n) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// One side's script for one match whose second round is chosen only after `wait` frames of real
// time on the joiner's side: the test cuts the link while both are on that turn screen.
std::string CutScript(bool host, int wait) {
    std::string s = "until Menu\npress Splash\n";
    const auto& rounds = kOneMatch[0].rounds;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        s += "until PlayerOneTurn 600\n";
        if (r == 1) {
            s += "dump\n";
            if (!host) {
                s += "realtime " + std::to_string(wait) + "\n";
            }
        }
        s += std::string("press ") + (host ? rounds[r].first : rounds[r].second) + "\n";
        s += "until ResultScene 600\n";
        if (host || r + 1 < rounds.size()) {
            s += rpstest::kResultFrames;
        }
        if (r + 1 < rounds.size()) {
            s += "press Reset\n";
        }
    }
    return s + (host ? "dump\npress Menu\nframes 10\ndump\n" : rpstest::kLastResultOnTheClock);
}

} // namespace

TEST(OnlineNetwork, ACutOfUpToEightSecondsMidMatchIsSurvived) {
    for (const int seconds : {3, 8}) {
        SCOPED_TRACE(seconds);
        HeadlessGame host(CutScript(true, 0), HostArgs(0), RPS_BINARY);
        const std::uint16_t port = host.HostedPort();
        ASSERT_NE(port, 0) << "the host did not say its port";
        rpstest::LossyRelay relay(port, 20, 5, 0);
        HeadlessGame join(CutScript(false, 60 * (seconds + 2)), JoinArgs(relay.port()), RPS_BINARY);
        ASSERT_TRUE(AwaitDumps(host, join, 1));
        relay.cut = true;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        relay.cut = false;
        ExpectSameRecords(kOneMatch, host, join);
        EXPECT_GT(relay.lost(), 0);
    }
}

TEST(OnlineNetwork, CorruptedAndCopiedDatagramsEndNothing) {
    HeadlessGame host(OnlineScript(kOneMatch, true), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    rpstest::LossyRelay relay(port, 20, 10, 0.02);
    relay.corrupt = 0.05;
    relay.duplicate = 0.05;
    HeadlessGame join(OnlineScript(kOneMatch, false), JoinArgs(relay.port()), RPS_BINARY);
    ExpectSameRecords(kOneMatch, host, join);
    EXPECT_GT(relay.corrupted(), 0);
    const auto& dropped = host.dumps.front()["online"]["dropped"];
    EXPECT_EQ(dropped["offRound"], 0);
}

TEST(OnlineNetwork, AnEarlierMatchsDatagramsReplayedFromTheJoinersAddressEndNothing) {
    std::uint16_t port = 0;
    std::vector<std::vector<char>> earlier;
    {
        HeadlessGame host(OnlineScript(kOneMatch, true), HostArgs(0), RPS_BINARY);
        port = host.HostedPort();
        ASSERT_NE(port, 0) << "the host did not say its port";
        rpstest::LossyRelay relay(port, 5, 2, 0);
        HeadlessGame join(OnlineScript(kOneMatch, false), JoinArgs(relay.port()), RPS_BINARY);
        ASSERT_EQ(host.Wait(), 0) << host.errors;
        ASSERT_EQ(join.Wait(), 0) << join.errors;
        earlier = relay.FromJoiner();
    }
    ASSERT_GT(earlier.size(), 10u);
    // The same host port, the same code, and the old datagrams again, all of them, from the
    // address the joiner's come from, while both are on round two's turn screen.
    HeadlessGame host(CutScript(true, 0), HostArgs(port), RPS_BINARY);
    ASSERT_EQ(host.HostedPort(), port);
    rpstest::LossyRelay relay(port, 5, 2, 0);
    HeadlessGame join(CutScript(false, 120), JoinArgs(relay.port()), RPS_BINARY);
    ASSERT_TRUE(AwaitDumps(host, join, 1));
    relay.ReplayToHost(earlier);
    ExpectSameRecords(kOneMatch, host, join);
    EXPECT_EQ(host.dumps.front()["online"]["wrongCodes"], 0);
}

// The joiner thinks for 12 s in round two, longer than the 10 s the link may stay silent.
TEST(OnlineNetwork, FiftyThousandRandomDatagramsASecondAtTheHostEndNothing) {
    HeadlessGame host(CutScript(true, 0), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    HeadlessGame join(CutScript(false, 60 * 12), JoinArgs(port), RPS_BINARY);
    std::atomic<int> sent{0};
    {
        Beside flood([&](const std::atomic<bool>& stop) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::mt19937 random(3);
            std::vector<std::uint8_t> junk(120);
            const auto end = Clock::now() + std::chrono::seconds(60);
            // 500 every 10 ms: 50,000 a second, for as long as the match lasts.
            for (auto next = Clock::now(); !stop && Clock::now() < end;
                 next += std::chrono::milliseconds(10)) {
                for (int i = 0; i < 500; ++i) {
                    for (auto& b : junk) {
                        b = static_cast<std::uint8_t>(random());
                    }
                    junk[0] = 2; // this protocol's version, so each is looked at
                    junk[1] = static_cast<std::uint8_t>(1 + random() % 6);
                    ::sendto(fd, junk.data(), 20 + random() % 100, 0,
                             reinterpret_cast<sockaddr*>(&to), sizeof to);
                    ++sent;
                }
                std::this_thread::sleep_until(next);
            }
            ::close(fd);
        });
        ExpectSameRecords(kOneMatch, host, join);
    }
    EXPECT_GT(sent, 500000);
    EXPECT_GT(host.dumps.front()["online"]["dropped"]["strangers"].get<int>(), 0);
}

TEST(OnlineNetwork, JoinsSucceedAtThirtyPercentLoss) {
    online::SessionSettings settings;
    settings.stretch = online::Stretch::Minimal();
    int connected = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto socket = online::UdpSocket::Bind(0, kLoopback);
        rpstest::LossyRelay relay(socket->port(), 10, 5, 0.3);
        auto host = online::Session::Host(std::move(socket), "ACDE3467", settings, Now());
        auto join = online::Session::Join(online::UdpSocket::Bind(0, kLoopback),
                                          {kLoopback, relay.port()}, "ACDE3467", settings, Now());
        const double end = Now() + 12;
        while (
            Now() < end && join->link() != online::Link::Ended &&
            (join->link() != online::Link::Connected || host->link() != online::Link::Connected)) {
            host->Poll(Now(), 1);
            join->Poll(Now(), 1);
        }
        EXPECT_EQ(join->link(), online::Link::Connected) << static_cast<int>(join->ending());
        connected += join->link() == online::Link::Connected;
    }
    EXPECT_EQ(connected, 20);
}

// The host leaves its last result screen a moment after it opened, its last reveal perhaps still
// on its way; a few times, since the loss differs each time.
TEST(OnlineNetwork, TheHostsGoodbyeAndLastRevealArriveAtThirtyPercentLoss) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HeadlessGame host(OnlineScript(kOneMatch, true), HostArgs(0), RPS_BINARY);
        const std::uint16_t port = host.HostedPort();
        ASSERT_NE(port, 0) << "the host did not say its port";
        rpstest::LossyRelay relay(port, 20, 10, 0.3);
        HeadlessGame join(OnlineScript(kOneMatch, false), JoinArgs(relay.port()), RPS_BINARY);
        ExpectSameRecords(kOneMatch, host, join);
    }
}

TEST(OnlineNetwork, TheJoinerSeesItsLastResultScreenToTheEndWhenTheHostLeavesIt) {
    // The host plays its last result screen at four times the speed and leaves at once.
    // The joiner plays its result screen at the pace of the clock, as its window would, so
    // that the host's leaving has that whole screen to arrive however busy the machine is.
    std::string hostScript = "until Menu\npress Splash\nuntil PlayerOneTurn 600\npress Rock\n"
                             "until ResultScene 600\nframes 30\nkeydown F\nframes 180\nkeyup F\n"
                             "press Menu\nframes 10\ndump\n";
    std::string joinScript = "until Menu\npress Splash\nuntil PlayerOneTurn 600\n"
                             "press Scissors\nuntil ResultScene 600\ndump\nrealtime 120\ndump\n"
                             "realtime 480\nuntil Menu 60\ndump\n";
    HeadlessGame host(hostScript, HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    HeadlessGame join(joinScript, JoinArgs(port), RPS_BINARY);
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    ASSERT_EQ(join.Wait(), 0) << join.errors << join.File("out.txt");
    ASSERT_EQ(join.dumps.size(), 3u);
    // Two seconds after the host left, the joiner still watches its result screen, which
    // announces the round 8.8 s in and offers its buttons after that.
    EXPECT_EQ(join.dumps[1]["scene"], "ResultScene");
    EXPECT_GE(join.dumps[2]["time"].get<double>() - join.dumps[0]["time"].get<double>(), 8.8);
    EXPECT_EQ(join.dumps[2]["notice"], "Player one left the match");
    EXPECT_EQ(join.File("MultiplayerStats.dat"), host.File("MultiplayerStats.dat"));
}

TEST(OnlineNetwork, TheFriendGetsInWhileStrangersKnockForgeAndGuess) {
    // The limits are the longest a script allows: they only bound a run that is failing anyway.
    // Both sides stay a while on their turn screens, so that neither script ends and leaves the
    // match before the other side has reached its own, however loaded the machine.
    HeadlessGame host("until Menu\npress Splash\nuntil PlayerOneTurn 3600\ndump\nrealtime 240\n",
                      HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    // A stranger that knocks and forges 52-byte datagrams without end, and a guesser that tries
    // code after code from another address until the host refuses it.
    Beside strangers([&](const std::atomic<bool>& stop) {
        auto socket = online::UdpSocket::Bind(0, kLoopback + 2);
        const online::Endpoint to{kLoopback, port};
        std::mt19937 random(9);
        online::Bytes forged(52);
        for (int i = 0; i < 6000 && !stop; ++i) {
            socket->SendTo(to, online::EncodeFrame(online::Knock{}));
            for (auto& b : forged) {
                b = static_cast<std::uint8_t>(random());
            }
            socket->SendTo(to, forged);
            while (socket->Receive(0)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    int refused = 0;
    int wrong = 0;
    for (int i = 0; i < 8; ++i) {
        auto guess =
            online::Session::Join(online::UdpSocket::Bind(0, kLoopback + 1), {kLoopback, port},
                                  "ACDE346" + std::string(1, "9ACDEFGH"[i]), {}, Now());
        for (const double end = Now() + 10; Now() < end && guess->link() != online::Link::Ended;) {
            guess->Poll(Now(), 5);
        }
        wrong += guess->ending() == online::Ending::WrongCode;
        refused += guess->ending() == online::Ending::TooManyAttempts;
    }
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(refused, 3);
    HeadlessGame friendly(
        "until Menu\npress Splash\nuntil PlayerOneTurn 3600\ndump\nrealtime 240\n", JoinArgs(port),
        RPS_BINARY);
    ASSERT_EQ(friendly.Wait(), 0) << friendly.errors;
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    EXPECT_EQ(friendly.dumps.at(0)["online"]["link"], "connected");
    EXPECT_EQ(host.dumps.at(0)["online"]["wrongCodes"], 5);
}
