/*
 * Checks the wire format from both ends: values encoded and decoded again must come back equal,
 * and bytes that break one rule of the format must be refused. Messages, frames and bundles are
 * tested separately, without a socket or a session. The refusal tests mostly start from a valid
 * encoding and spoil one thing, so a wrongly accepted case points to the rule that failed.
 */
#include "online/Message.hpp"

#include <gtest/gtest.h>

using namespace online;

namespace {

// Different fill values let a decoder that swaps two neighbouring nonces, as in Proof or Welcome,
// fail the comparison.
Nonce Filled(std::uint8_t v) {
    Nonce n{};
    n.fill(v);
    return n;
}

} // namespace

TEST(Message, EveryMessageAndFrameSurvivesTheWireUnchanged) {
    const std::vector<Message> messages = {
        Commit{3, Filled(9)},
        Reveal{70000, 2, Filled(1)},
        Ready{4},
        Leave{LeaveReason::Mismatch},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.index());
        EXPECT_EQ(DecodeMessage(EncodeMessage(m)), m);
    }
    Salt salt{};
    salt.fill(3);
    Tag tag{};
    tag.fill(4);
    Tag token{};
    token.fill(0x5C);
    const std::vector<Frame> frames = {
        Knock{token},
        Cookie{token, 0x0102030405060708, tag, salt},
        Proof{9, tag, Filled(5), Filled(6)},
        Welcome{Filled(7), Filled(8)},
        Reject{RejectReason::Full, token},
        Sealed{0x0102030405060708, Bytes(40, 0xAA)},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.index());
        EXPECT_EQ(DecodeFrame(EncodeFrame(f)), f);
    }
}

TEST(Message, AnythingButExactlyOneWellFormedMessageIsRefused) {
    const Bytes commit = EncodeMessage(Commit{1, Filled(2)});
    Bytes longer = commit;
    longer.push_back(0);
    Bytes badHand = EncodeMessage(Reveal{1, 3, Filled(0)});
    // Byte 5 is the hand, after the type byte and the four of the round; 4 is the first value past
    // the valid 3.
    badHand[5] = 4;
    Bytes badReason = EncodeMessage(Leave{});
    badReason[1] = 9;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"unknown type", {99}},
        {"truncated", Bytes(commit.begin(), commit.end() - 1)},
        {"one byte too many", longer},
        {"a hand that is not 1 to 3", badHand},
        {"an unknown reason", badReason},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(DecodeMessage(bytes));
    }
}

TEST(Message, FramesOfAnotherVersionOrSizeAreRefused) {
    Bytes hello = EncodeFrame(Cookie{});
    Bytes otherVersion = hello;
    otherVersion[0] = kProtocolVersion + 1;
    // One byte under the smallest box and, below, one over the largest, to pin both limits.
    const Bytes shortBox = EncodeFrame(Sealed{1, Bytes(kTagBytes - 1, 0)});
    const Bytes bigBox = EncodeFrame(Sealed{1, Bytes(kMaxBox + 1, 0)});
    const Bytes unknownKind = {kProtocolVersion, 9};
    Bytes flipped = hello;
    // Length, version and kind stay right here, so only a check of the content can refuse it.
    flipped[20] ^= 4;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"other version", otherVersion},
        {"truncated cookie", Bytes(hello.begin(), hello.end() - 1)},
        {"a knock cut short", Bytes(kKnockBytes - 1, 0)},
        {"a cookie with a bit flipped on the way", flipped},
        {"box shorter than its tag", shortBox},
        {"box longer than a frame", bigBox},
        {"unknown kind", unknownKind},
        {"reject without reason", {kProtocolVersion, 5}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(DecodeFrame(bytes));
    }
}

TEST(Message, BundlesCarryTheirMessagesAndRefuseAnythingElse) {
    const Bundle full{7, 3, {Ready{1}, Commit{2, Filled(1)}, Leave{LeaveReason::Left}}};
    // A bundle with no messages is valid: its two numbers alone must survive.
    const Bundle empty{1, 2, {}};
    EXPECT_EQ(DecodeBundle(EncodeBundle(full)), full);
    EXPECT_EQ(DecodeBundle(EncodeBundle(empty)), empty);
    Bytes badLength = EncodeBundle(full);
    // The two numbers take 16 bytes, so byte 16 is the first message's length and byte 17 its
    // type.
    badLength[16] = 200;
    Bytes badMessage = EncodeBundle(Bundle{0, 0, {Ready{1}}});
    badMessage[17] = 99;
    // Each message is well formed; only their count, one over the limit, is wrong.
    Bundle many{0, 0, std::vector<Message>(kMaxBundle + 1, Ready{1})};
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"shorter than its numbers", Bytes(15, 0)},
        {"a length past the end", badLength},
        {"a message that is none", badMessage},
        {"more messages than a bundle holds", EncodeBundle(many)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(DecodeBundle(bytes));
    }
}
