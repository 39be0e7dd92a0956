#include "online/Session.hpp"

#include "MemoryNet.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <thread>

using namespace online;
using rpstest::Borrowed;
using rpstest::MemoryNet;

namespace {

// The clock of these tests moves only when they move it, so each poll that needs the key waits
// for it; the tests of the stretch on its thread run on the real clock.
SessionSettings Fast() {
    SessionSettings s;
    s.stretch = Stretch::Minimal();
    s.waitForKey = true;
    return s;
}

// A host (node 0) and its joiners (nodes 1, 2, ...) on one in-memory net, with a clock.
struct Pair {
    // Members are built in this order, and the host's initializer already uses net and now. They
    // are destroyed in reverse, so the net outlives the sessions on it.
    MemoryNet net;
    double now = 100;
    std::unique_ptr<Session> host = Session::Host(net.Node(), "ACDE3467", Fast(), now);
    std::vector<std::unique_ptr<Session>> joiners;

    Session& AddJoiner(const std::string& code, std::unique_ptr<Datagrams> from = nullptr) {
        joiners.push_back(Session::Join(from ? std::move(from) : net.Node(), MemoryNet::At(0), code,
                                        Fast(), now));
        return *joiners.back();
    }
    // Polls everyone a few times, the clock moving a little.
    void Settle(int times = 6) {
        for (int i = 0; i < times; ++i) {
            now += 0.05;
            host->Poll(now);
            for (auto& j : joiners) {
                j->Poll(now);
            }
        }
    }
    void Wait(double seconds) {
        for (double until = now + seconds; now < until;) {
            Settle(1);
        }
    }
    // Runs until the joiner is connected or has ended, at most 20 s.
    void Join(Session& joiner) {
        for (int i = 0; i < 400 && joiner.link() != Link::Ended &&
                        (joiner.link() != Link::Connected || host->link() == Link::Handshake);
             ++i) {
            Settle(1);
        }
    }
};

} // namespace

TEST(Session, TheRightCodeConnectsBothAndCarriesMessagesBothWays) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Join(joiner);
    ASSERT_EQ(p.host->link(), Link::Connected);
    ASSERT_EQ(joiner.link(), Link::Connected);
    EXPECT_EQ(p.host->commitKey(), joiner.commitKey());
    p.host->Send(Ready{1});
    joiner.Send(Ready{2});
    p.Settle();
    EXPECT_EQ(joiner.Receive(), Message(Ready{1}));
    EXPECT_EQ(p.host->Receive(), Message(Ready{2}));
    EXPECT_EQ(p.host->dropped().total() + joiner.dropped().total(), 0);
    // The code never travels, in clear or otherwise.
    const std::string code = "ACDE3467";
    for (const auto& s : p.net.sent()) {
        EXPECT_EQ(std::search(s.data.begin(), s.data.end(), code.begin(), code.end()),
                  s.data.end());
    }
}

TEST(Session, AWrongCodeIsToldSoAndTheHostKeepsWaiting) {
    Pair p;
    Session& wrong = p.AddJoiner("ACDE3468");
    p.Join(wrong);
    EXPECT_EQ(wrong.ending(), Ending::WrongCode);
    EXPECT_EQ(p.host->link(), Link::Waiting);
    EXPECT_EQ(p.host->wrongCodes(), 1);
    Session& right = p.AddJoiner("ACDE3467");
    p.Join(right);
    EXPECT_EQ(right.link(), Link::Connected);
}

TEST(Session, WrongCodesAreLimitedPerAddressAndNeverKeepTheFriendOut) {
    Pair p;
    auto guesserNode = p.net.Node(); // node 1
    for (int i = 0; i < Fast().attemptsPerMinute; ++i) {
        Session& guess = p.AddJoiner("ACDE346" + std::string(1, "9ACDE"[i]),
                                     std::make_unique<Borrowed>(*guesserNode));
        p.Join(guess);
        ASSERT_EQ(guess.ending(), Ending::WrongCode);
    }
    Session& refused = p.AddJoiner("ACDE3467", std::make_unique<Borrowed>(*guesserNode));
    p.Join(refused);
    EXPECT_EQ(refused.ending(), Ending::TooManyAttempts);
    // Another address is not held to the guesser's count.
    Session& friendly = p.AddJoiner("ACDE3467");
    p.Join(friendly);
    EXPECT_EQ(friendly.link(), Link::Connected);
    const auto attempts = p.host->attempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].ip, MemoryNet::At(1).ip);
    EXPECT_EQ(attempts[0].wrong, Fast().attemptsPerMinute);
}

TEST(Session, AThirdComputerIsToldTheMatchIsFullAndTheMatchGoesOn) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Join(joiner);
    Session& third = p.AddJoiner("ACDE3467");
    p.Join(third);
    EXPECT_EQ(third.ending(), Ending::Full);
    EXPECT_EQ(p.host->link(), Link::Connected);
    p.host->Send(Ready{1});
    p.Settle();
    EXPECT_EQ(joiner.Receive(), Message(Ready{1}));
}

TEST(Session, AKnockCostsTheHostNothingAndOnlyItsOwnFreshCookiesAreTaken) {
    Pair p;
    auto stranger = p.net.Node(); // node 1
    stranger->SendTo(MemoryNet::At(0), EncodeFrame(Knock{}));
    p.Settle(1);
    EXPECT_EQ(p.host->link(), Link::Waiting);
    auto answer = stranger->Receive(0);
    ASSERT_TRUE(answer);
    EXPECT_LE(answer->data.size(), kKnockBytes); // never more than it was sent
    const auto cookie = std::get<Cookie>(*DecodeFrame(answer->data));

    // Proofs the host must drop unanswered, before it looks at the code at all.
    Proof spoofed{cookie.epoch, cookie.cookie, RandomArray<32>(), {}}; // shown from node 2
    Proof forged{cookie.epoch, RandomArray<16>(), RandomArray<32>(), {}};
    Proof stale{cookie.epoch - 2, cookie.cookie, RandomArray<32>(), {}};
    p.net.Inject(MemoryNet::At(2), 0, EncodeFrame(spoofed));
    p.net.Inject(MemoryNet::At(1), 0, EncodeFrame(forged));
    p.net.Inject(MemoryNet::At(1), 0, EncodeFrame(stale));
    p.net.Inject(MemoryNet::At(1), 0, {kProtocolVersion, 1}); // a knock cut short
    p.Settle(1);
    EXPECT_EQ(p.host->dropped().strangers, 4);
    EXPECT_EQ(p.host->wrongCodes(), 0);
    EXPECT_FALSE(stranger->Receive(0));
}

// Someone off the path who only writes the host's address on its datagrams, and guessed the
// joiner's port, never saw the knock or the proof: its cookie and refusals end nothing.
TEST(Session, ACookieOrRefusalForgedFromTheHostsAddressIsDropped) {
    const Endpoint host = MemoryNet::At(0);
    const std::vector<std::pair<const char*, std::vector<Frame>>> cases = {
        {"a cookie ahead of the host's", {Cookie{RandomArray<16>(), 1, RandomArray<16>(), {}}}},
        {"refusals while the proof is on its way",
         {Reject{RejectReason::WrongCode, {}}, Reject{RejectReason::Full, RandomArray<16>()},
          Reject{RejectReason::TooManyAttempts, {}}}},
    };
    for (const auto& [what, forged] : cases) {
        SCOPED_TRACE(what);
        Pair p;
        Session& joiner = p.AddJoiner("ACDE3467");
        if (std::holds_alternative<Reject>(forged.front())) {
            p.host->Poll(p.now);
            joiner.Poll(p.now); // the cookie taken, the proof sent
            ASSERT_EQ(joiner.link(), Link::Handshake);
        }
        // Ahead of the host's own answer in the joiner's queue.
        for (const Frame& f : forged) {
            p.net.Inject(host, 1, EncodeFrame(f));
        }
        p.Join(joiner);
        EXPECT_EQ(joiner.link(), Link::Connected) << static_cast<int>(joiner.ending());
        EXPECT_EQ(joiner.dropped().malformed, static_cast<int>(forged.size()));
    }
}

TEST(Session, ReplayedAlteredTruncatedAndRandomDatagramsAreDroppedAndCounted) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Join(joiner);
    // The host's commit is held back on the way, altered, and only then let through.
    p.net.muted = true;
    p.host->Send(Commit{1, {}});
    p.net.muted = false;
    const auto recorded = p.net.sent().back().data;
    auto altered = recorded;
    altered[12] ^= 0x40;
    const Endpoint host = MemoryNet::At(0);
    p.net.Inject(host, 1, altered);
    p.net.Inject(host, 1, recorded);
    p.Settle();
    ASSERT_EQ(joiner.Receive(), Message(Commit{1, {}}));
    p.net.Inject(host, 1, recorded); // replayed
    p.Settle();
    const std::vector<std::vector<std::uint8_t>> hostile = {
        {recorded.begin(), recorded.begin() + 14},             // truncated
        {0xde, 0xad, 0xbe, 0xef, 1, 2, 3},                     // random
        {},                                                    // empty
        EncodeFrame(Sealed{0, std::vector<std::uint8_t>(40)}), // too old to be taken
        EncodeFrame(Reject{RejectReason::Full}),               // a handshake frame mid-match
    };
    p.Wait(40); // so that counter 0 is far behind
    for (const auto& d : hostile) {
        p.net.Inject(host, 1, d);
    }
    p.Settle();
    EXPECT_FALSE(joiner.Receive());
    const DropCounts& d = joiner.dropped();
    EXPECT_EQ(d.replayed, 1);
    EXPECT_EQ(d.altered, 1);
    EXPECT_EQ(d.reordered, 1);
    EXPECT_EQ(d.malformed, 4);
    EXPECT_EQ(joiner.link(), Link::Connected);
    p.host->Send(Ready{1});
    p.Settle();
    EXPECT_EQ(joiner.Receive(), Message(Ready{1}));
}

TEST(Session, DatagramsOfAnEarlierConnectionOpenNothingInTheNextOne) {
    Pair p;
    auto node = p.net.Node(); // node 1: the same address both times
    Session& first = p.AddJoiner("ACDE3467", std::make_unique<Borrowed>(*node));
    p.Join(first);
    first.Send(Ready{1});
    p.Settle();
    const auto earlier = p.net.sent();
    p.host->End(Ending::Cancelled);
    first.End(Ending::Cancelled);
    // A new host with the same code on the same address, and the old datagrams played to it.
    p.host = Session::Host(p.net.Node(), "ACDE3467", Fast(), p.now); // node 2
    p.joiners.clear();
    Session& second = p.AddJoiner("ACDE3467", std::make_unique<Borrowed>(*node));
    second.End(Ending::Cancelled); // the real joiner is only the address now
    for (const auto& s : earlier) {
        if (s.from == MemoryNet::At(1)) {
            p.net.Inject(s.from, 2, s.data);
        }
    }
    p.Settle();
    EXPECT_EQ(p.host->link(), Link::Waiting);
    EXPECT_FALSE(p.host->Receive());
    EXPECT_EQ(p.host->wrongCodes(), 0);
}

TEST(Session, SilenceForTenSecondsLosesTheConnectionWhileKeepAlivesHoldIt) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Join(joiner);
    p.Wait(30);
    ASSERT_EQ(joiner.link(), Link::Connected);
    p.net.muted = true;
    p.Wait(9.5);
    EXPECT_EQ(joiner.link(), Link::Connected);
    p.Wait(1);
    EXPECT_EQ(joiner.ending(), Ending::ConnectionLost);
    EXPECT_EQ(p.host->ending(), Ending::ConnectionLost);
}

TEST(Session, AnOutageShorterThanTheSilenceLimitLosesNothing) {
    for (const double outage : {2.0, 6.0, 8.0, 9.4}) {
        SCOPED_TRACE(outage);
        Pair p;
        Session& joiner = p.AddJoiner("ACDE3467");
        p.Join(joiner);
        p.net.muted = true;
        p.host->Send(Commit{1, {}}); // lost, and sent again until it arrives
        p.Wait(outage / 2);
        joiner.Send(Ready{7});
        p.Wait(outage / 2);
        p.net.muted = false;
        p.Wait(0.5);
        EXPECT_EQ(joiner.link(), Link::Connected);
        EXPECT_EQ(joiner.Receive(), Message(Commit{1, {}}));
        EXPECT_EQ(p.host->Receive(), Message(Ready{7}));
    }
}

TEST(Session, OverALossyNetEveryMessageArrivesOnceAndInOrder) {
    const struct {
        const char* what;
        double loss, copy, flip;
    } cases[] = {
        {"30 % lost", 0.3, 0, 0},
        {"copied and lost", 0.1, 0.3, 0},
        {"5 % with a bit flipped", 0, 0, 0.05},
        {"all at once", 0.2, 0.2, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(seed);
            Pair p;
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> chance(0, 1);
            p.net.fault = [&](const MemoryNet::Sent&, std::vector<std::uint8_t>& bytes) {
                if (chance(random) < c.flip && !bytes.empty()) {
                    bytes[random() % bytes.size()] ^=
                        static_cast<std::uint8_t>(1 << (random() % 8));
                }
                return chance(random) < c.loss ? 0 : chance(random) < c.copy ? 2 : 1;
            };
            Session& joiner = p.AddJoiner("ACDE3467");
            p.Join(joiner);
            ASSERT_EQ(joiner.link(), Link::Connected);
            std::vector<Message> toJoiner, toHost;
            for (std::uint32_t i = 0; i < 20; ++i) {
                p.host->Send(Ready{i});
                joiner.Send(Ready{100 + i});
                p.Settle(2);
                while (auto m = joiner.Receive()) {
                    toJoiner.push_back(*m);
                }
                while (auto m = p.host->Receive()) {
                    toHost.push_back(*m);
                }
            }
            p.Wait(3);
            while (auto m = joiner.Receive()) {
                toJoiner.push_back(*m);
            }
            while (auto m = p.host->Receive()) {
                toHost.push_back(*m);
            }
            ASSERT_EQ(toJoiner.size(), 20u);
            ASSERT_EQ(toHost.size(), 20u);
            for (std::uint32_t i = 0; i < 20; ++i) {
                EXPECT_EQ(toJoiner[i], Message(Ready{i}));
                EXPECT_EQ(toHost[i], Message(Ready{100 + i}));
            }
            EXPECT_EQ(joiner.link(), Link::Connected);
            EXPECT_EQ(p.host->link(), Link::Connected);
        }
    }
}

TEST(Session, NobodyAnsweringEndsTheJoinAfterFiveSeconds) {
    MemoryNet net;
    auto joiner = Session::Join(net.Node(), MemoryNet::At(5), "ACDE3467", Fast(), 0);
    joiner->Poll(4.9);
    EXPECT_EQ(joiner->link(), Link::Connecting);
    joiner->Poll(5.1);
    EXPECT_EQ(joiner->ending(), Ending::NoAnswer);
}

TEST(Session, AJoinerLetInThatNeverSpeaksGivesItsPlaceBack) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    // Everything from the joiner after its proof is lost: the host let it in and hears no more.
    p.net.fault = [](const MemoryNet::Sent& s, std::vector<std::uint8_t>& bytes) {
        return s.from == MemoryNet::At(1) && bytes.size() > 1 && bytes[1] == 6 ? 0 : 1;
    };
    p.Settle();
    EXPECT_EQ(p.host->link(), Link::Handshake);
    p.Wait(6);
    EXPECT_EQ(p.host->link(), Link::Waiting);
    (void)joiner;
}

TEST(Session, AFriendTakesThePlaceOfAJoinerLetInThatHasNotSpokenYet) {
    Pair p;
    Session& silent = p.AddJoiner("ACDE3467");
    p.net.fault = [](const MemoryNet::Sent& s, std::vector<std::uint8_t>& bytes) {
        return s.from == MemoryNet::At(1) && bytes.size() > 1 && bytes[1] == 6 ? 0 : 1;
    };
    p.Settle();
    ASSERT_EQ(p.host->link(), Link::Handshake);
    Session& friendly = p.AddJoiner("ACDE3467");
    p.Join(friendly);
    EXPECT_EQ(friendly.link(), Link::Connected);
    EXPECT_EQ(p.host->link(), Link::Connected);
    EXPECT_EQ(p.host->peer(), MemoryNet::At(2));
    (void)silent;
}

TEST(Session, AGoodbyeIsSentAgainUntilAcknowledgedThenTheKeysGo) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Join(joiner);
    // The first two datagrams after the goodbye are lost.
    int lose = 2;
    p.net.fault = [&](const MemoryNet::Sent&, std::vector<std::uint8_t>&) {
        return lose-- > 0 ? 0 : 1;
    };
    p.host->Send(Reveal{1, 3, {}});
    p.host->End(Ending::Cancelled, LeaveReason::Left);
    EXPECT_TRUE(p.host->Lingering());
    EXPECT_EQ(p.host->commitKey(), Key{});
    p.Wait(0.6);
    EXPECT_EQ(joiner.Receive(), Message(Reveal{1, 3, {}}));
    EXPECT_EQ(joiner.Receive(), Message(Leave{LeaveReason::Left}));
    EXPECT_FALSE(p.host->Lingering());
}

TEST(Session, ALingeringSessionGivesUpAfterItsLimit) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Join(joiner);
    p.net.muted = true;
    p.host->End(Ending::Cancelled, LeaveReason::Left);
    p.Wait(0.9);
    EXPECT_TRUE(p.host->Lingering());
    p.Wait(0.2);
    EXPECT_FALSE(p.host->Lingering());
}

TEST(Session, EndingWipesTheKeysHoweverItEnds) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost);
        Pair p;
        Session& joiner = p.AddJoiner("ACDE3467");
        p.Join(joiner);
        ASSERT_NE(joiner.commitKey(), Key{});
        if (lost) {
            p.now += 11; // the host hears nothing from anyone
            p.host->Poll(p.now);
            EXPECT_EQ(p.host->ending(), Ending::ConnectionLost);
        } else {
            p.host->End(Ending::Cancelled, LeaveReason::Left);
        }
        EXPECT_EQ(p.host->commitKey(), Key{});
        p.Wait(lost ? 11 : 1);
        EXPECT_EQ(joiner.link(), Link::Ended);
        EXPECT_EQ(joiner.commitKey(), Key{});
    }
}

namespace {

// Seconds on the real clock, for the tests of the stretch on its own thread.
double RealNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

SessionSettings Quick() {
    SessionSettings s;
    s.stretch = Stretch::Minimal();
    return s;
}

// The same key, a third of a second late: the other side's datagrams come while it is made.
SessionSettings Slow() {
    SessionSettings s = Quick();
    s.derive = [](std::string_view code, const Salt& salt, Stretch stretch) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return KeyFromCode(code, salt, stretch);
    };
    return s;
}

} // namespace

// The polls go on while a key is being made: the host answers knocks and keeps the proof that
// comes, the joiner sends its proof only once it has its key; every outcome is as it would be.
TEST(Session, AJoinEndsAsAlwaysWhileEitherSidesKeyIsStillBeingStretched) {
    const struct {
        const char* what;
        bool hostSlow;
        const char* code;
        Link link;
        Ending ending;
    } cases[] = {
        {"the host's key slow", true, "ACDE3467", Link::Connected, Ending::None},
        {"the joiner's key slow", false, "ACDE3467", Link::Connected, Ending::None},
        {"a wrong code, the host's key slow", true, "ACDE3468", Link::Ended, Ending::WrongCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryNet net;
        auto host = Session::Host(net.Node(), "ACDE3467", c.hostSlow ? Slow() : Quick(), RealNow());
        auto joiner = Session::Join(net.Node(), MemoryNet::At(0), c.code,
                                    c.hostSlow ? Quick() : Slow(), RealNow());
        bool provedWhileHostStretched = false;
        bool polledWhileJoinerStretched = false;
        for (const double end = RealNow() + 20;
             RealNow() < end && joiner->link() != Link::Ended &&
             (joiner->link() != Link::Connected || host->link() != Link::Connected);) {
            host->Poll(RealNow());
            joiner->Poll(RealNow());
            provedWhileHostStretched =
                provedWhileHostStretched ||
                (joiner->link() == Link::Handshake && !joiner->stretching() && host->stretching());
            polledWhileJoinerStretched = polledWhileJoinerStretched || joiner->stretching();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(joiner->link(), c.link);
        EXPECT_EQ(joiner->ending(), c.ending);
        EXPECT_EQ(host->link(), c.link == Link::Connected ? Link::Connected : Link::Waiting);
        EXPECT_EQ(host->wrongCodes(), c.ending == Ending::WrongCode ? 1 : 0);
        EXPECT_EQ(host->dropped().total() + joiner->dropped().total(), 0);
        if (c.hostSlow) {
            EXPECT_TRUE(provedWhileHostStretched) << "the proof came after the host's key";
        } else {
            EXPECT_TRUE(polledWhileJoinerStretched);
        }
    }
}

// Leaving the host view, or giving up a join, while the key is stretched: the thread's key goes
// with its work, and nothing of the session is touched after it is gone (the sanitised build's
// check).
TEST(Session, ASessionEndedOrDroppedWhileItsKeyIsStretchedSendsNothingMore) {
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "joiner");
        MemoryNet net;
        std::unique_ptr<Session> s;
        if (host) {
            s = Session::Host(net.Node(), "ACDE3467", Slow(), RealNow());
        } else {
            auto quickHost = Session::Host(net.Node(), "ACDE3467", Fast(), 0);
            s = Session::Join(net.Node(), MemoryNet::At(0), "ACDE3467", Slow(), RealNow());
            quickHost->Poll(RealNow()); // the cookie
            s->Poll(RealNow());
            ASSERT_EQ(s->link(), Link::Handshake);
        }
        ASSERT_TRUE(s->stretching());
        s->End(Ending::Cancelled);
        EXPECT_FALSE(s->stretching());
        const std::size_t sent = net.sent().size();
        s->Poll(RealNow());
        EXPECT_EQ(net.sent().size(), sent);
        EXPECT_EQ(s->ending(), Ending::Cancelled);
        s.reset();
        // Dropped at once, before its stretch: its thread finishes alone.
        s = Session::Host(net.Node(), "ACDE3467", Slow(), RealNow());
        s.reset();
        KeyStretch::FinishDropped();
    }
}

TEST(Session, AKeyThatCannotBeMadeEndsTheSessionWithWhy) {
    SessionSettings impossible = Quick();
    impossible.stretch.memlimit = std::numeric_limits<std::size_t>::max(); // beyond Argon2's
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "joiner");
        MemoryNet net;
        auto h = Session::Host(net.Node(), "ACDE3467", host ? impossible : Quick(), RealNow());
        auto j = Session::Join(net.Node(), MemoryNet::At(0), "ACDE3467",
                               host ? Quick() : impossible, RealNow());
        Session& failing = host ? *h : *j;
        for (const double end = RealNow() + 10; RealNow() < end && failing.link() != Link::Ended;) {
            h->Poll(RealNow());
            j->Poll(RealNow());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(failing.ending(), Ending::NoKey);
        EXPECT_EQ(failing.failure(), "not enough memory to derive the key from the join code");
    }
}
