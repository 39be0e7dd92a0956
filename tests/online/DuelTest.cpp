#include "online/Duel.hpp"

#include <gtest/gtest.h>

using namespace online;

namespace {

// Two sides whose messages are handed over by Deliver.
struct Sides {
    Key key = RandomArray<32>();
    Duel a{key, 10, Side::Host};
    Duel b{key, 10, Side::Joiner};
    double now = 0;
    void Deliver() {
        for (int i = 0; i < 4; ++i) {
            for (const auto& m : a.TakeOutbox()) {
                b.OnMessage(m, now);
            }
            for (const auto& m : b.TakeOutbox()) {
                a.OnMessage(m, now);
            }
        }
    }
};

} // namespace

TEST(Duel, BothChoicesAreKnownToBothOnceBothRevealedWhoeverChoseFirst) {
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        Sides s;
        (aFirst ? s.a : s.b).Choose(3, 0);
        s.Deliver();
        (aFirst ? s.b : s.a).Choose(1, 0);
        s.Deliver();
        EXPECT_EQ(s.a.choices(), std::pair(aFirst ? 3 : 1, aFirst ? 1 : 3));
        EXPECT_EQ(s.b.choices(), std::pair(aFirst ? 1 : 3, aFirst ? 3 : 1));
    }
}

TEST(Duel, NothingOfAChoiceIsSentBeforeTheOtherSideCommitted) {
    Sides s;
    s.a.Choose(2, 0);
    const auto sent = s.a.TakeOutbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Commit>(sent[0]));
    EXPECT_EQ(s.a.local(), Commitment::Committed);
    s.a.Choose(3, 0); // a second choice is ignored
    EXPECT_TRUE(s.a.TakeOutbox().empty());
}

TEST(Duel, ARevealOtherThanTheCommitmentIsCaught) {
    Sides s;
    s.a.Choose(2, 0);
    s.b.Choose(3, 0);
    const auto fromB = s.b.TakeOutbox();
    for (const auto& m : s.a.TakeOutbox()) {
        s.b.OnMessage(m, 0);
    }
    s.a.OnMessage(fromB[0], 0); // b's commitment to Rock
    // b's reveal, changed to Paper after it saw a's commitment.
    auto reveal = std::get<Reveal>(s.b.TakeOutbox().at(0));
    reveal.choice = 2;
    s.a.OnMessage(reveal, 0);
    EXPECT_EQ(s.a.fault(), Duel::Fault::Mismatch);
    EXPECT_FALSE(s.a.choices());
}

TEST(Duel, APeerThatEchoesTheOtherSidesCommitmentAndRevealCannotCopyItsChoice) {
    // A cheating joiner sends the host's own commitment back, then the host's own reveal: were
    // the commitment not bound to its side, the host would take it as the joiner's choice.
    Sides s;
    s.a.Choose(2, 0);
    const auto commit = s.a.TakeOutbox().at(0);
    s.a.OnMessage(commit, 0);
    const auto reveal = s.a.TakeOutbox().at(0);
    ASSERT_TRUE(std::holds_alternative<Reveal>(reveal));
    s.a.OnMessage(reveal, 0);
    EXPECT_EQ(s.a.fault(), Duel::Fault::Mismatch);
    EXPECT_FALSE(s.a.choices());
}

TEST(Duel, APeerThatNeverRevealsIsCaughtAfterTheLimit) {
    Sides s;
    s.a.Choose(2, 0);
    s.b.Choose(3, 0);
    for (const auto& m : s.b.TakeOutbox()) {
        s.a.OnMessage(m, 0); // b's commitment arrives; its reveal never will
    }
    s.a.Tick(9.9);
    EXPECT_EQ(s.a.fault(), Duel::Fault::None);
    s.a.Tick(10.1);
    EXPECT_EQ(s.a.fault(), Duel::Fault::NoReveal);
}

TEST(Duel, TheNextRoundBeginsOnlyWhenBothAreReady) {
    Sides s;
    s.a.Ready(); // before the result: ignored
    s.a.Choose(1, 0);
    s.b.Choose(1, 0);
    s.Deliver();
    s.a.Ready();
    s.Deliver();
    EXPECT_EQ(s.a.round(), 1u);
    EXPECT_TRUE(s.b.remoteReady());
    s.b.Ready();
    s.Deliver();
    EXPECT_EQ(s.a.round(), 2u);
    EXPECT_EQ(s.b.round(), 2u);
    EXPECT_EQ(s.a.local(), Commitment::None);
    EXPECT_EQ(s.a.offRound(), 0);
}

TEST(Duel, MessagesThatDoNotFitTheRoundAreDropped) {
    Sides s;
    s.a.OnMessage(Reveal{1, 3, {}}, 0); // a reveal before any commitment
    s.a.OnMessage(Commit{2, {}}, 0);    // the wrong round
    s.a.OnMessage(Ready{1}, 0);         // ready before the result
    s.a.OnMessage(Commit{1, {}}, 0);
    s.a.OnMessage(Commit{1, {}}, 0); // twice
    EXPECT_EQ(s.a.offRound(), 4);
    EXPECT_EQ(s.a.remote(), Commitment::Committed);
}
