/*
 * Checks the handshake, the message exchange and the endings of online sessions without sockets or
 * real waiting. A host and its joiners share one in-memory net, and time is a number that the
 * tests pass to Poll, so they decide when a timeout is due. A typical test adds a joiner, settles,
 * and then looks at link, ending, Receive or the drop counts. Some mute the net or inject
 * datagrams straight into it to stand in for a dead or hostile line.
 */
#include "online/Session.hpp"

#include "MemoryNet.hpp"

#include <gtest/gtest.h>

using namespace online;
using rpstest::MemoryNet;

namespace {

// Everything but the stretch keeps its default, so the limits the tests run into are the session's
// own.
SessionSettings Fast() {
    SessionSettings s;
    s.stretch = Stretch::Minimal();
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

    // The host took node 0, so the joiner just added has the number joiners.size(), provided
    // nothing else has asked for a node. The returned reference survives later calls, because the
    // vector moves only the pointers.
    Session& AddJoiner(const std::string& code) {
        joiners.push_back(Session::Join(net.Node(), code, Fast(), now));
        net.Connect(0, static_cast<PeerId>(joiners.size()));
        return *joiners.back();
    }
    // Polls everyone a few times, the clock standing still.
    void Settle() {
        for (int i = 0; i < 6; ++i) {
            host->Poll(now);
            for (auto& j : joiners) {
                j->Poll(now);
            }
        }
    }
    void Wait(double seconds) {
        // One jump, not a gradual wait: nobody polls in between, so no heartbeat goes out during
        // the gap.
        now += seconds;
        Settle();
    }
};

} // namespace

TEST(Session, TheRightCodeConnectsBothAndCarriesMessagesBothWays) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Settle();
    ASSERT_EQ(p.host->link(), Link::Connected);
    ASSERT_EQ(joiner.link(), Link::Connected);
    EXPECT_EQ(p.host->commitKey(), joiner.commitKey());
    p.host->Send(Ready{1});
    joiner.Send(Ready{2});
    p.Settle();
    EXPECT_EQ(joiner.Receive(), Message(Ready{1}));
    EXPECT_EQ(p.host->Receive(), Message(Ready{2}));
    EXPECT_EQ(p.host->dropped().total() + joiner.dropped().total(), 0);
}

TEST(Session, AWrongCodeIsToldSoAndTheHostKeepsWaiting) {
    Pair p;
    Session& wrong = p.AddJoiner("ACDE3468");
    p.Settle();
    EXPECT_EQ(wrong.ending(), Ending::WrongCode);
    EXPECT_EQ(p.host->link(), Link::Waiting);
    EXPECT_EQ(p.host->wrongCodes(), 1);
    Session& right = p.AddJoiner("ACDE3467");
    p.Settle();
    EXPECT_EQ(right.link(), Link::Connected);
}

TEST(Session, AfterTooManyWrongCodesTheHostRefusesAllForAMinute) {
    Pair p;
    // One wrong code a second uses up the allowance, after which even the right code is refused.
    // The later 60 seconds put all of these attempts outside the minute.
    for (int i = 0; i < Fast().attemptsPerMinute; ++i) {
        p.AddJoiner("ACDE3468");
        p.Wait(1);
    }
    Session& refused = p.AddJoiner("ACDE3467");
    p.Settle();
    EXPECT_EQ(refused.ending(), Ending::TooManyAttempts);
    p.Wait(60);
    Session& later = p.AddJoiner("ACDE3467");
    p.Settle();
    EXPECT_EQ(later.link(), Link::Connected);
}

TEST(Session, AThirdComputerIsToldTheMatchIsFullAndTheMatchGoesOn) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Settle();
    Session& third = p.AddJoiner("ACDE3467");
    p.Settle();
    EXPECT_EQ(third.ending(), Ending::Full);
    EXPECT_EQ(p.host->link(), Link::Connected);
    p.host->Send(Ready{1});
    p.Settle();
    EXPECT_EQ(joiner.Receive(), Message(Ready{1}));
}

TEST(Session, ReplayedAlteredTruncatedAndRandomDatagramsAreDroppedAndCounted) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Settle();
    // The host's commit is held back on the way, altered, and only then let through.
    p.net.muted = true;
    p.host->Send(Commit{1, {}});
    p.net.muted = false;
    // A muted net still records what is sent, so the last entry is the commit that was not
    // delivered.
    const auto recorded = p.net.sent().back().data;
    auto altered = recorded;
    altered[12] ^= 0x40;
    // The altered copy goes first: if it used up the place of the genuine one, that would then be
    // taken for a replay.
    p.net.Inject(0, 1, altered);
    p.net.Inject(0, 1, recorded);
    p.Settle();
    ASSERT_EQ(joiner.Receive(), Message(Commit{1, {}}));
    const std::vector<std::vector<std::uint8_t>> hostile = {
        recorded,                                               // replayed
        {recorded.begin(), recorded.begin() + 14},              // truncated
        {0xde, 0xad, 0xbe, 0xef, 1, 2, 3},                      // random
        {},                                                     // empty
        EncodeFrame(Sealed{99, std::vector<std::uint8_t>(40)}), // out of its place
        EncodeFrame(Hello{}),                                   // a handshake frame mid-match
    };
    for (const auto& d : hostile) {
        p.net.Inject(0, 1, d);
    }
    p.Settle();
    EXPECT_FALSE(joiner.Receive());
    // The replay, the altered copy and number 99 count once each; the truncated, random, empty and
    // handshake datagrams make the four malformed ones.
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

TEST(Session, AJoinRecordedFromAnEarlierConnectionDoesNotOpenANewOne) {
    Pair p;
    p.AddJoiner("ACDE3467");
    p.Settle();
    std::vector<std::uint8_t> join;
    for (const auto& s : p.net.sent()) {
        if (s.from == 1 && join.empty() && s.data.size() > 2 && s.data[1] == 3) {
            join = s.data;
        }
    }
    ASSERT_FALSE(join.empty());
    p.host->End(Ending::Cancelled);
    // A new host with the same code, and a forger that replays the old Join to its challenge.
    p.host = Session::Host(p.net.Node(), "ACDE3467", Fast(), p.now);
    auto forger = p.net.Node();
    const auto hostNode = static_cast<PeerId>(2);
    p.net.Connect(hostNode, 3);
    p.Settle();
    p.net.Inject(3, hostNode, join);
    p.Settle();
    EXPECT_EQ(p.host->link(), Link::Waiting);
    EXPECT_EQ(p.host->wrongCodes(), 1);
}

TEST(Session, SilenceForTenSecondsLosesTheConnectionWhileHeartbeatsKeepItAlive) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Settle();
    for (int i = 0; i < 30; ++i) {
        p.Wait(1); // polled every second: the pings keep both sides hearing each other
    }
    ASSERT_EQ(joiner.link(), Link::Connected);
    p.net.muted = true;
    // Both sides last heard each other when the net was muted, so 9.5 s falls short of the limit
    // and 10.5 s is past it.
    p.Wait(9.5);
    EXPECT_EQ(joiner.link(), Link::Connected);
    p.Wait(1);
    EXPECT_EQ(joiner.ending(), Ending::ConnectionLost);
    EXPECT_EQ(p.host->ending(), Ending::ConnectionLost);
}

TEST(Session, NobodyAnsweringEndsTheJoinAfterFiveSeconds) {
    MemoryNet net;
    auto joiner = Session::Join(net.Node(), "ACDE3467", Fast(), 0);
    joiner->Poll(4.9);
    EXPECT_EQ(joiner->link(), Link::Connecting);
    joiner->Poll(5.1);
    EXPECT_EQ(joiner->ending(), Ending::NoAnswer);
}

TEST(Session, AJoinerThatNeverProvesItsCodeGivesItsPlaceBack) {
    Pair p;
    p.net.Node(); // a silent computer at node 1
    p.net.Connect(0, 1);
    p.Settle();
    EXPECT_EQ(p.host->link(), Link::Handshake);
    p.Wait(6);
    EXPECT_EQ(p.host->link(), Link::Waiting);
}

TEST(Session, ALeavingPeerIsToldWhy) {
    Pair p;
    Session& joiner = p.AddJoiner("ACDE3467");
    p.Settle();
    p.host->End(Ending::Cancelled, LeaveReason::Left);
    p.Settle();
    EXPECT_EQ(joiner.Receive(), Message(Leave{LeaveReason::Left}));
}

TEST(Session, EndingWipesTheKeysHoweverItEnds) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost);
        Pair p;
        Session& joiner = p.AddJoiner("ACDE3467");
        p.Settle();
        // Checked first, because otherwise the comparisons with Key{} below could pass with
        // nothing wiped.
        ASSERT_NE(joiner.commitKey(), Key{});
        if (lost) {
            p.now += 11; // the host hears nothing from anyone
            // Only the host is polled, so the joiner has no chance to send anything that would end
            // the silence.
            p.host->Poll(p.now);
            EXPECT_EQ(p.host->ending(), Ending::ConnectionLost);
        } else {
            p.host->End(Ending::Cancelled, LeaveReason::Left);
        }
        EXPECT_EQ(p.host->commitKey(), Key{});
        p.Settle();
        EXPECT_EQ(joiner.link(), Link::Ended);
        EXPECT_EQ(joiner.commitKey(), Key{});
    }
}
