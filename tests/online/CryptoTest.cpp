/*
 * Checks the pieces that protect an online match: the key made from a join code, sealed datagrams,
 * cookies, commitments and the codes themselves. A Sealer gives each box the next counter, and an
 * Opener with the same key takes each counter once, within a window below the highest it has
 * opened. The tests of derived values change one input at a time and expect a different result.
 */
#include "online/Crypto.hpp"

#include "online/JoinCode.hpp"

#include <gtest/gtest.h>
#include <set>
#include <sodium.h>

using namespace online;

namespace {

// One byte repeated over the whole key, so the same number gives the same key and different
// numbers give different ones.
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
    const Key key = KeyFromCode("ACDE3467", salt, Stretch::Minimal());
    EXPECT_EQ(KeyFromCode("ACDE3467", salt, Stretch::Minimal()), key);
    EXPECT_NE(KeyFromCode("ACDE3468", salt, Stretch::Minimal()), key);
    EXPECT_NE(KeyFromCode("ACDE3467", other, Stretch::Minimal()), key);
}

TEST(Crypto, SealedDatagramsOpenOnceEachInAnyOrderWithinTheWindow) {
    Sealer sealer(TestKey(1));
    Opener opener(TestKey(1));
    std::vector<Sealed> sealed;
    // The boxes carry counters 0 to 69, enough to leave the window of 64: once 69 has opened, it
    // spans 6 to 69.
    for (std::uint8_t i = 0; i < 70; ++i) {
        sealed.push_back(sealer.Seal(Bytes{i}));
    }
    // Compares the content as well, and moves the opener on with every success, so the order of
    // the checks below matters.
    const auto opens = [&](std::size_t i) {
        const auto opened = opener.Open(sealed[i]);
        return std::holds_alternative<Bytes>(opened) &&
               std::get<Bytes>(opened) == Bytes{static_cast<std::uint8_t>(i)};
    };
    EXPECT_TRUE(opens(1));
    EXPECT_TRUE(opens(0)); // late, but never seen
    EXPECT_EQ(std::get<Drop>(opener.Open(sealed[0])), Drop::Replayed);
    EXPECT_TRUE(opens(69));
    EXPECT_TRUE(opens(6));                                              // 63 behind
    EXPECT_EQ(std::get<Drop>(opener.Open(sealed[5])), Drop::Reordered); // 64 behind
    EXPECT_EQ(std::get<Drop>(opener.Open(sealed[69])), Drop::Replayed);
    EXPECT_EQ(std::get<Drop>(opener.Open(sealed[6])), Drop::Replayed);
}

// A peer holding the key could otherwise seal the very last counter, after which the window's
// top wraps to 0 and every datagram seen before opens again.
TEST(Crypto, TheWindowHoldsAtTheEndOfTheCounters) {
    Opener opener(TestKey(1));
    Sealer early(TestKey(1));
    const Sealed first = early.Seal(Bytes{1});
    ASSERT_TRUE(std::holds_alternative<Bytes>(opener.Open(first)));
    // Starting at the last counter leaves room for one box; the next Seal throws. A start beyond
    // it is accepted by the constructor and fails only at Seal.
    Sealer late(TestKey(1), kLastCounter);
    EXPECT_TRUE(std::holds_alternative<Bytes>(opener.Open(late.Seal(Bytes{2}))));
    EXPECT_THROW(late.Seal(Bytes{3}), std::length_error);
    Sealer beyond(TestKey(1), kLastCounter + 1);
    EXPECT_THROW(beyond.Seal(Bytes{3}), std::length_error);
    // Sealed by hand, as a hostile peer would: the counter, big-endian, ends the nonce, and the
    // frame's header is the additional data.
    Sealed last{~std::uint64_t{0}, Bytes(1 + crypto_aead_chacha20poly1305_ietf_ABYTES)};
    // The first four of the twelve bytes stay zero, and the other eight are the counter with every
    // bit set.
    std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
    std::fill(nonce.end() - 8, nonce.end(), 0xFF);
    // Encoding the frame with an empty box leaves just the header, which has to match what the
    // opener authenticates.
    const Bytes header = EncodeFrame(Sealed{last.counter, {}});
    const std::uint8_t plain = 4;
    crypto_aead_chacha20poly1305_ietf_encrypt(last.box.data(), nullptr, &plain, 1, header.data(),
                                              header.size(), nullptr, nonce.data(),
                                              TestKey(1).data());
    // The box is properly sealed under the right key, so it is the counter itself that gets it
    // refused.
    EXPECT_EQ(std::get<Drop>(opener.Open(last)), Drop::Malformed);
    // Counter 0 now lies far below the window. Had the top wrapped, this box would have opened a
    // second time.
    EXPECT_EQ(std::get<Drop>(opener.Open(first)), Drop::Reordered);
}

TEST(Crypto, AlteredMisplacedOrForeignBoxesAreDroppedAndForgotten) {
    Sealer sealer(TestKey(1));
    const Sealed good = sealer.Seal(Bytes{1, 2, 3});
    Sealed flipped = good;
    // The box holds three bytes of ciphertext and then the tag, so index 3 is the first byte of
    // the tag.
    flipped.box[3] ^= 1;
    Sealed moved = sealer.Seal(Bytes{4});
    moved.counter = 0; // a box sealed under counter 1 presented as 0
    Sealer stranger(TestKey(2));
    const Sealed foreign = stranger.Seal(Bytes{1, 2, 3});
    Sealed far = good;
    far.counter = std::uint64_t{1} << 40; // would push the window past everything, were it taken
    const std::vector<std::tuple<const char*, Sealed, Drop>> cases = {
        {"a flipped bit", flipped, Drop::Altered},
        {"another counter", moved, Drop::Altered},
        {"another key", foreign, Drop::Altered},
        {"a forged counter far ahead", far, Drop::Altered},
    };
    // One opener serves every case. Three of the bad boxes carry counter 0, the same as the good
    // one, so remembering any of them would make the last check fail as a replay.
    Opener opener(TestKey(1));
    for (const auto& [what, sealed, drop] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(std::get<Drop>(opener.Open(sealed)), drop);
    }
    // None of them was remembered: the real datagram still opens.
    EXPECT_TRUE(std::holds_alternative<Bytes>(opener.Open(good)));
}

TEST(Crypto, CookiesAreBoundToTheAddressTheEpochAndTheSecret) {
    const Endpoint a{0x7F000001, 5000};
    // The same inputs give the same cookie, so it can be checked by computing it again. The port,
    // the address, the epoch and the key are then varied one by one.
    const Tag t = CookieOf(TestKey(1), a, 7);
    EXPECT_EQ(CookieOf(TestKey(1), a, 7), t);
    EXPECT_NE(CookieOf(TestKey(1), {0x7F000001, 5001}, 7), t);
    EXPECT_NE(CookieOf(TestKey(1), {0x7F000002, 5000}, 7), t);
    EXPECT_NE(CookieOf(TestKey(1), a, 8), t);
    EXPECT_NE(CookieOf(TestKey(2), a, 7), t);
}

TEST(Crypto, ACommitmentBindsSideRoundChoiceNonceAndKey) {
    const Nonce nonce = RandomArray<32>();
    // 1 is the round and 3 the choice; each later line changes one argument and must give another
    // digest.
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
    // 500 codes make 4000 characters, so with an even draw a letter that never turns up, or a
    // repeated code, is extremely unlikely.
    for (int i = 0; i < 500; ++i) {
        const std::string code = NewJoinCode();
        ASSERT_EQ(code.size(), kCodeLength);
        used.insert(code.begin(), code.end());
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 500u);
    EXPECT_EQ(used.size(), kCodeAlphabet.size()); // every letter turns up
    for (const char c : std::string_view("0O1IL5S2Z8B")) {
        EXPECT_FALSE(used.contains(c)) << c;
    }
}

// Case, hyphens and spaces are ignored, and then exactly eight characters must remain: seven or
// nine are refused. A look-alike is not mapped to a similar letter.
TEST(JoinCode, TypedCodesAreReadLeniently) {
    EXPECT_EQ(NormaliseJoinCode("acde-3467"), "ACDE3467");
    EXPECT_EQ(NormaliseJoinCode(" ACDE 3467 "), "ACDE3467");
    EXPECT_FALSE(NormaliseJoinCode("ACDE346"));
    EXPECT_FALSE(NormaliseJoinCode("ACDE34679"));
    EXPECT_FALSE(NormaliseJoinCode("ACDE346O")); // a look-alike is never in a code
}
