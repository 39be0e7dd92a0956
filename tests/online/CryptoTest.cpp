/*
 * Checks the duel's keys, sealed messages, commitments and join codes. A Sealer numbers what it
 * seals and an Opener with the same key accepts only the next number, so both have to go through
 * the messages in the same order. Several tests change one input at a time and expect a different
 * or refused result.
 */
#include "online/Crypto.hpp"

#include "online/JoinCode.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace online;

namespace {

Key TestKey(std::uint8_t v) {
    Key k{};
    k.fill(v);
    return k;
}

} // namespace

TEST(Crypto, TheCodeAndTheSaltBothMakeTheKey) {
    Salt salt{};
    Salt other{};
    other[0] = 1;
    // Each comparison changes the code by one character or the salt by one byte, so a difference
    // comes from that input alone.
    const Key key = KeyFromCode("ACDE3467", salt, Stretch::Minimal());
    EXPECT_EQ(KeyFromCode("ACDE3467", salt, Stretch::Minimal()), key);
    EXPECT_NE(KeyFromCode("ACDE3468", salt, Stretch::Minimal()), key);
    EXPECT_NE(KeyFromCode("ACDE3467", other, Stretch::Minimal()), key);
}

TEST(Crypto, SealedMessagesOpenInOrderAndOnlyOnce) {
    Sealer sealer(TestKey(1));
    Opener opener(TestKey(1));
    const Sealed first = sealer.Seal(Ready{1});
    const Sealed second = sealer.Seal(Ready{2});
    EXPECT_EQ(std::get<Message>(opener.Open(first)), Message(Ready{1}));
    EXPECT_EQ(std::get<Drop>(opener.Open(first)), Drop::Replayed);
    EXPECT_EQ(std::get<Message>(opener.Open(second)), Message(Ready{2}));
}

TEST(Crypto, AlteredMisplacedOrForeignBoxesAreDropped) {
    Sealer sealer(TestKey(1));
    const Sealed good = sealer.Seal(Commit{1, {}});
    Sealed flipped = good;
    flipped.box[3] ^= 1;
    Sealed moved = sealer.Seal(Ping{});
    moved.counter = 0; // a box sealed under counter 1 presented as 0
    const Sealed later = sealer.Seal(Ping{});
    Sealer stranger(TestKey(2));
    const Sealed foreign = stranger.Seal(Commit{1, {}});
    // Both good and foreign carry counter 0, so foreign fails on its key alone; later carries
    // counter 2 while the opener expects 0, which is reported as Reordered rather than Altered.
    const std::vector<std::tuple<const char*, Sealed, Drop>> cases = {
        {"a flipped bit", flipped, Drop::Altered},
        {"another counter", moved, Drop::Altered},
        {"another key", foreign, Drop::Altered},
        {"ahead of its turn", later, Drop::Reordered},
    };
    Opener opener(TestKey(1));
    for (const auto& [what, sealed, drop] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(std::get<Drop>(opener.Open(sealed)), drop);
    }
    // None of them moved the counter: the real message still opens.
    EXPECT_TRUE(std::holds_alternative<Message>(opener.Open(good)));
}

TEST(Crypto, ACommitmentBindsSideRoundChoiceNonceAndKey) {
    const Nonce nonce = RandomArray<32>();
    // The key, side, round, choice and nonce are each varied alone below, so a digest that left
    // one out would match and fail the test.
    const Digest d = CommitDigest(TestKey(1), Side::Host, 1, 3, nonce);
    EXPECT_EQ(CommitDigest(TestKey(1), Side::Host, 1, 3, nonce), d);
    EXPECT_NE(CommitDigest(TestKey(1), Side::Joiner, 1, 3, nonce), d);
    EXPECT_NE(CommitDigest(TestKey(1), Side::Host, 1, 2, nonce), d);
    EXPECT_NE(CommitDigest(TestKey(1), Side::Host, 2, 3, nonce), d);
    EXPECT_NE(CommitDigest(TestKey(2), Side::Host, 1, 3, nonce), d);
    EXPECT_NE(CommitDigest(TestKey(1), Side::Host, 1, 3, RandomArray<32>()), d);
}

TEST(JoinCode, CodesAreEightCharactersWithoutLookAlikes) {
    std::set<std::string> seen;
    std::set<char> used;
    for (int i = 0; i < 500; ++i) {
        const std::string code = NewJoinCode();
        ASSERT_EQ(code.size(), kCodeLength);
        used.insert(code.begin(), code.end());
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 500u);
    // 500 codes of 8 characters make 4000 draws, enough for the whole alphabet to show up.
    EXPECT_EQ(used.size(), kCodeAlphabet.size()); // every letter turns up
    for (const char c : std::string_view("0O1IL5S2Z8B")) {
        EXPECT_FALSE(used.contains(c)) << c;
    }
}

TEST(JoinCode, TypedCodesAreReadLeniently) {
    EXPECT_EQ(NormaliseJoinCode("acde-3467"), "ACDE3467");
    EXPECT_EQ(NormaliseJoinCode(" ACDE 3467 "), "ACDE3467");
    // The first two have 7 and 9 characters; the third has the right 8 and is refused for its
    // letter O alone.
    EXPECT_FALSE(NormaliseJoinCode("ACDE346"));
    EXPECT_FALSE(NormaliseJoinCode("ACDE34679"));
    EXPECT_FALSE(NormaliseJoinCode("ACDE346O")); // a look-alike is never in a code
}
