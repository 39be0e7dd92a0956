#include "Headless.hpp"
#include "online/Session.hpp"
#include "online/UdpSocket.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <random>

using namespace online;
using rpstest::HeadlessGame;

namespace {

// Seconds on a clock that never goes back; sessions and the waits below share it, so their times
// can be compared.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keeps every datagram the rogue sends, so it can send them again, altered or cut.
class Tap : public Datagrams {
public:
    explicit Tap(std::unique_ptr<Datagrams> inner) : inner_(std::move(inner)) {}
    std::optional<Datagram> Receive(int waitMs) override { return inner_->Receive(waitMs); }
    void SendTo(const Endpoint& to, std::span<const std::uint8_t> data) override {
        sent.emplace_back(data.begin(), data.end());
        if (!hold) {
            inner_->SendTo(to, data);
        }
    }
    std::vector<Bytes> sent;
    bool hold = false; // keeps what is sent from leaving

private:
    std::unique_ptr<Datagrams> inner_;
};

constexpr std::uint32_t kLoopback = 0x7F000001;

// A joiner written by hand, in this test, that can do what the game never does.
struct Rogue {
    Tap* tap = nullptr;
    std::unique_ptr<Session> session;
    std::uint16_t hostPort = 0;

    Rogue(std::uint16_t port, const std::string& code) : hostPort(port) {
        auto tapped = std::make_unique<Tap>(UdpSocket::Bind(0));
        tap = tapped.get();
        session = Session::Join(std::move(tapped), {kLoopback, port}, code, {}, Now());
    }
    // Polls until a message of type T arrives or the link ends; at most `seconds`.
    template <class T> std::optional<T> Await(double seconds = 20) {
        const double end = Now() + seconds;
        while (Now() < end && session->link() != Link::Ended) {
            session->Poll(Now(), 5);
            while (auto m = session->Receive()) {
                if (const auto* t = std::get_if<T>(&*m)) {
                    return *t;
                }
            }
        }
        return std::nullopt;
    }
    bool AwaitLink(Link link, double seconds = 20) {
        const double end = Now() + seconds;
        while (Now() < end && session->link() != link && session->link() != Link::Ended) {
            session->Poll(Now(), 5);
        }
        return session->link() == link;
    }
    // Keeps the link alive for a while, reading nothing it is sent.
    void Idle(double seconds) {
        const double end = Now() + seconds;
        while (Now() < end && session->link() != Link::Ended) {
            session->Poll(Now(), 5);
        }
    }
    void SendRaw(const Bytes& data) {
        tap->hold = false;
        tap->SendTo({kLoopback, hostPort}, data);
    }
};

// The host's side: pressing Rock once the match begins, then waiting for how it goes on.
std::string HostScript(const char* then) {
    return std::string("until Menu\npress Splash\nuntil PlayerOneTurn 60\npress Rock\n") + then +
           "\ndump\n";
}

std::vector<std::string> HostArgs(std::uint16_t port) {
    return {"--host", "--port", std::to_string(port), "--code", "ACDE3467"};
}

} // namespace

TEST(OnlineHostile, AWrongCodeIsToldSoAndTheHostWaitsForTheRightOne) {
    // The limits are the longest a script allows: they only bound a run that is failing anyway.
    // Both sides stay a while on their turn screens, so that neither script ends and leaves the
    // match before the other side has reached its own, however loaded the machine.
    HeadlessGame host("until Menu\npress Splash\nuntil PlayerOneTurn 3600\ndump\nrealtime 240\n",
                      HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    const std::vector<std::string> join = {"--join", "127.0.0.1:" + std::to_string(port), "--code"};
    auto with = [&](const char* code) {
        auto args = join;
        args.emplace_back(code);
        return args;
    };
    HeadlessGame wrong("until Menu\nframes 3000\ndump\n", with("ACDE3469"), RPS_BINARY);
    ASSERT_EQ(wrong.Wait(), 0) << wrong.errors;
    EXPECT_EQ(wrong.dumps.at(0)["notice"], "Wrong join code");
    EXPECT_EQ(wrong.dumps.at(0)["scene"], "Menu");
    HeadlessGame right(
        "until Menu\ndump\npress Splash\ndump\nuntil PlayerOneTurn 3600\ndump\nrealtime 240\n",
        with("acde-3467"), RPS_BINARY);
    const int rightStatus = right.Wait();
    std::string seen;
    for (const auto& d : right.dumps) {
        seen += d["scene"].dump() + " " + d["notice"].dump() + " " + d["online"].dump() + "\n";
    }
    ASSERT_EQ(rightStatus, 0) << right.errors << seen;
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    EXPECT_EQ(host.dumps.at(0)["online"]["wrongCodes"], 1);
    EXPECT_EQ(host.dumps.at(0)["online"]["link"], "connected");
}

TEST(OnlineHostile, NobodyAtTheAddressIsSaidInWords) {
    const rpstest::SilentUdpPort nobody;
    const std::uint16_t port = nobody.port();
    HeadlessGame join("until Menu\nframes 3600\ndump\n",
                      {"--join", "127.0.0.1:" + std::to_string(port), "--code", "ACDE3467"},
                      RPS_BINARY);
    ASSERT_EQ(join.Wait(), 0) << join.errors;
    const std::string words = "No answer from 127.0.0.1:" + std::to_string(port) +
                              ": is a match hosted there, and does its firewall let UDP " +
                              std::to_string(port) + " in?";
    EXPECT_EQ(join.dumps.at(0)["notice"], words);
    // Said on the menu that was up when it came, in the middle of the screen.
    const auto& objects = join.dumps.at(0)["objects"];
    EXPECT_TRUE(objects["Notice"]["active"].get<bool>());
    std::string shown = objects["NoticeText"]["text"].get<std::string>();
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, words) << "in lines";
}

TEST(OnlineHostile, AThirdComputerIsToldTheMatchIsFullAndTheRoundGoesOn) {
    HeadlessGame host(HostScript("until ResultScene 60"), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    Rogue joiner(port, "ACDE3467");
    ASSERT_TRUE(joiner.AwaitLink(Link::Connected));
    const auto hostCommit = joiner.Await<Commit>();
    ASSERT_TRUE(hostCommit);

    Rogue third(port, "ACDE3467");
    third.AwaitLink(Link::Ended);
    EXPECT_EQ(third.session->ending(), Ending::Full);

    const Nonce nonce = RandomArray<32>();
    joiner.session->Send(
        Commit{1, CommitDigest(joiner.session->commitKey(), Side::Joiner, 1, 1, nonce)});
    ASSERT_TRUE(joiner.Await<Reveal>());
    joiner.session->Send(Reveal{1, 1, nonce});
    joiner.session->Poll(Now());
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    const auto& match = host.dumps.at(0)["GameManager"];
    EXPECT_EQ(match["player1Choose"], 3);
    EXPECT_EQ(match["player2Choose"], 1);
}

TEST(OnlineHostile, ReplayedAlteredTruncatedAndRandomDatagramsAreDroppedAndCounted) {
    HeadlessGame host(HostScript("until ResultScene 60"), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    // Datagrams that are not even ENet's, at the host's port.
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        Bytes junk(std::uniform_int_distribution<std::size_t>(0, 600)(random));
        for (auto& b : junk) {
            b = static_cast<std::uint8_t>(random());
        }
        ::sendto(raw, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(raw);

    Rogue joiner(port, "ACDE3467");
    ASSERT_TRUE(joiner.AwaitLink(Link::Connected));
    ASSERT_TRUE(joiner.Await<Commit>());
    const Nonce nonce = RandomArray<32>();
    // The commitment is held back, and an altered copy goes first.
    joiner.tap->hold = true;
    joiner.session->Send(
        Commit{1, CommitDigest(joiner.session->commitKey(), Side::Joiner, 1, 2, nonce)});
    const Bytes commit = joiner.tap->sent.back();
    Bytes altered = commit;
    altered.back() ^= 1;
    joiner.SendRaw(altered);                               // altered
    joiner.SendRaw(commit);                                // the real one
    joiner.SendRaw(commit);                                // replayed
    joiner.SendRaw({commit.begin(), commit.begin() + 20}); // truncated
    joiner.SendRaw({7, 7, 7});                             // random
    ASSERT_TRUE(joiner.Await<Reveal>());
    joiner.session->Send(Reveal{1, 2, nonce});
    joiner.session->Poll(Now());
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    const auto& dump = host.dumps.at(0);
    EXPECT_EQ(dump["scene"], "ResultScene");
    const auto& dropped = dump["online"]["dropped"];
    EXPECT_EQ(dropped["replayed"], 1);
    EXPECT_EQ(dropped["altered"], 1);
    EXPECT_EQ(dropped["malformed"], 2);
    EXPECT_EQ(dump["GameManager"]["player2Choose"], 2);
}

TEST(OnlineHostile, ARevealOtherThanTheCommitmentEndsTheMatchWithNothingRecorded) {
    HeadlessGame host(HostScript("until Menu 60"), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    Rogue joiner(port, "ACDE3467");
    ASSERT_TRUE(joiner.AwaitLink(Link::Connected));
    ASSERT_TRUE(joiner.Await<Commit>());
    const Nonce nonce = RandomArray<32>();
    // Committed to Scissors, which loses to the host's Rock; "reveals" Paper, which would win.
    joiner.session->Send(
        Commit{1, CommitDigest(joiner.session->commitKey(), Side::Joiner, 1, 1, nonce)});
    ASSERT_TRUE(joiner.Await<Reveal>());
    joiner.session->Send(Reveal{1, 2, nonce});
    const auto leave = joiner.Await<Leave>();
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->reason, LeaveReason::Mismatch);
    const auto& dump = host.dumps.at(0);
    EXPECT_EQ(dump["notice"], "Your opponent's choice did not match its commitment");
    EXPECT_EQ(dump["GameManager"]["player1Choose"], -1);
    EXPECT_EQ(dump["Stats"]["playerTwoRoundWins"], 0);
    EXPECT_EQ(dump["Stats"]["playerOneRoundWins"], 0);
}

// The rogue commits second, so it holds the host's reveal before it must give its own: whether it
// withholds it or leaves, the round is the host's.
TEST(OnlineHostile, APeerThatSawTheRevealAndWithholdsItsOwnOrLeavesLosesTheRound) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "leaves" : "withholds");
        HeadlessGame host(HostScript("until Menu 300"), HostArgs(0), RPS_BINARY);
        const std::uint16_t port = host.HostedPort();
        ASSERT_NE(port, 0) << "the host did not say its port";
        Rogue joiner(port, "ACDE3467");
        ASSERT_TRUE(joiner.AwaitLink(Link::Connected));
        ASSERT_TRUE(joiner.Await<Commit>());
        joiner.session->Send(
            Commit{1, CommitDigest(joiner.session->commitKey(), Side::Joiner, 1, 2, {})});
        const auto reveal = joiner.Await<Reveal>();
        ASSERT_TRUE(reveal);
        EXPECT_EQ(reveal->choice, 3); // the host's Rock: the rogue's Paper would win
        const double revealed = Now();
        if (leaves) {
            joiner.session->End(Ending::Cancelled, LeaveReason::Left);
            joiner.Idle(1);
        } else {
            const auto leave = joiner.Await<Leave>(15); // alive, but never reveals
            ASSERT_TRUE(leave);
            EXPECT_EQ(leave->reason, LeaveReason::NoReveal);
            EXPECT_GE(Now() - revealed, 9.5);
        }
        ASSERT_EQ(host.Wait(), 0) << host.errors;
        const auto& dump = host.dumps.at(0);
        EXPECT_EQ(dump["notice"],
                  leaves ? "Player two left after seeing your choice: the round is yours"
                         : "Player two did not reveal its choice: the round is yours");
        // The round was played out to its result screen and recorded as player one's.
        EXPECT_EQ(dump["Stats"]["playerOneRoundWins"], 1);
        EXPECT_EQ(dump["Stats"]["playerTwoRoundWins"], 0);
    }
}

// A joiner that never received the host's reveal (it hears nothing once it committed, as behind a
// cut link) saw nothing, so is not charged: nothing is recorded.
TEST(OnlineHostile, APeerThatNeverGotTheRevealIsNotCharged) {
    HeadlessGame host(HostScript("until Menu 300"), HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    Rogue joiner(port, "ACDE3467");
    ASSERT_TRUE(joiner.AwaitLink(Link::Connected));
    ASSERT_TRUE(joiner.Await<Commit>());
    joiner.session->Send(
        Commit{1, CommitDigest(joiner.session->commitKey(), Side::Joiner, 1, 2, {})});
    // From now on the rogue hears nothing, so acknowledges nothing, and then goes silent.
    const double end = Now() + 15;
    while (Now() < end && host.DumpsSoFar() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    const auto& dump = host.dumps.at(0);
    EXPECT_EQ(dump["notice"].get<std::string>().find("the round is yours"), std::string::npos)
        << dump["notice"];
    EXPECT_EQ(dump["Stats"]["playerOneRoundWins"], 0);
}

// The host chooses, and the rogue never does: both screens count the 30 s down, and then the
// host may claim the round, which its record counts as won.
TEST(OnlineHostile, APeerThatNeverChoosesLetsTheOtherClaimTheRoundAfterThirtySeconds) {
    HeadlessGame host("until Menu\npress Splash\nuntil PlayerOneTurn 60\npress Rock\nframes 2\n"
                      "dump\nrealtime 1860\ndump\npress Claim\nuntil Menu 60\ndump\n",
                      HostArgs(0), RPS_BINARY);
    const std::uint16_t port = host.HostedPort();
    ASSERT_NE(port, 0) << "the host did not say its port";
    Rogue joiner(port, "ACDE3467");
    ASSERT_TRUE(joiner.AwaitLink(Link::Connected));
    ASSERT_TRUE(joiner.Await<Commit>());
    const auto leave = joiner.Await<Leave>(60); // alive, but never chooses
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->reason, LeaveReason::Claimed);
    ASSERT_EQ(host.Wait(), 0) << host.errors;
    ASSERT_EQ(host.dumps.size(), 3u);
    const auto status = [&](std::size_t i) {
        return host.dumps[i]["objects"]["StatusText"]["text"].get<std::string>();
    };
    EXPECT_EQ(status(0), "Player two is choosing\u2026 30 s");
    EXPECT_EQ(host.dumps[0]["objects"]["Claim"]["active"], false);
    EXPECT_EQ(status(1), "Player two is taking too long: claim the round or leave");
    EXPECT_EQ(host.dumps[1]["objects"]["Claim"]["active"], true);
    EXPECT_EQ(host.dumps[2]["notice"], "Player two took too long to choose: the round is yours");
    EXPECT_EQ(host.dumps[2]["Stats"]["playerOneRoundWins"], 1);
}
