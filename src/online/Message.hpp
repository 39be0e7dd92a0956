#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// The online duel's wire format: a small versioned binary encoding. Every datagram is a frame:
//
//   byte 0      protocol version (kProtocolVersion)
//   byte 1      frame kind
//   Knock       16-byte token, zeros up to kKnockBytes           (joiner to host, in clear)
//   Cookie      16-byte token, 8-byte epoch, 16-byte cookie, 16-byte salt (host to joiner)
//   Proof       8-byte epoch, 16-byte cookie, 32-byte nonce, 32-byte proof of the code
//   Welcome     32-byte nonce, 32-byte proof of the code         (host to joiner)
//   Reject      1-byte reason, 16-byte echo of the proof's transcript (host to joiner, in clear)
//   Sealed      8-byte datagram counter (big-endian), AEAD box of a Bundle (16..kMaxBox bytes)
//
// and every frame but Sealed ends in a CRC-32 of the bytes before it,
// while a sealed box opens to a Bundle: what the sender has received, and the messages it has
// sent that the other side has not acknowledged yet. Decoding checks every length and value and
// refuses anything else, so a hostile datagram is dropped, never read past its end.
namespace online {

inline constexpr std::uint8_t kProtocolVersion = 3;
// The largest frame either side sends or accepts.
inline constexpr std::size_t kMaxFrame = 512;
// A knock is as long as the cookie that answers it and more, so that the host never sends more
// than it was sent to an address nobody has proved.
inline constexpr std::size_t kKnockBytes = 64;
// The AEAD tag every sealed box carries.
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kMaxBox = kMaxFrame - 10;
// The most messages one bundle carries.
inline constexpr std::size_t kMaxBundle = 8;

using Bytes = std::vector<std::uint8_t>;
using Salt = std::array<std::uint8_t, 16>;
using Tag = std::array<std::uint8_t, 16>;
using Nonce = std::array<std::uint8_t, 32>;
using Digest = std::array<std::uint8_t, 32>;

// Why the host turns a joiner away.
enum class RejectReason : std::uint8_t { WrongCode = 1, Full = 2, TooManyAttempts = 3 };

// A joiner asks for a cookie, with a token drawn at random that the answer must carry back.
struct Knock {
    Tag token{};
    bool operator==(const Knock&) const = default;
};
// The host's answer: a cookie only the address it was sent to can show again, and the salt of
// the code's key. The knock's token comes back with it, so that someone who only writes the
// host's address on a datagram, and never saw the knock, cannot hand the joiner a cookie.
struct Cookie {
    Tag token{};
    std::uint64_t epoch = 0;
    Tag cookie{};
    Salt salt{};
    bool operator==(const Cookie&) const = default;
};
// The joiner shows its cookie and proves it knows the code, bound to the cookie and its nonce.
struct Proof {
    std::uint64_t epoch = 0;
    Tag cookie{};
    Nonce nonce{};
    Digest proof{};
    bool operator==(const Proof&) const = default;
};
// The host lets the joiner in, proving the code in its turn, with its half of the keys' nonces.
struct Welcome {
    Nonce nonce{};
    Digest proof{};
    bool operator==(const Welcome&) const = default;
};
// The echo is the start of the transcript of the proof refused, which only the joiner and
// whoever saw its proof know: a stranger off the path cannot end a join with a forged refusal.
struct Reject {
    RejectReason reason = RejectReason::WrongCode;
    Tag echo{};
    bool operator==(const Reject&) const = default;
};
struct Sealed {
    std::uint64_t counter = 0;
    Bytes box;
    bool operator==(const Sealed&) const = default;
};
using Frame = std::variant<Knock, Cookie, Proof, Welcome, Reject, Sealed>;

// The commitment to this round's choice.
struct Commit {
    std::uint32_t round = 0;
    Digest digest{};
    bool operator==(const Commit&) const = default;
};
// The committed choice and its nonce, sent once the other side's commitment is in.
struct Reveal {
    std::uint32_t round = 0;
    std::int32_t choice = 0; // 1 to 3
    Nonce nonce{};
    bool operator==(const Reveal&) const = default;
};
// This side pressed NEXT ROUND after the round's result.
struct Ready {
    std::uint32_t round = 0;
    bool operator==(const Ready&) const = default;
};
// Why a side ends the match.
enum class LeaveReason : std::uint8_t { Left = 1, Mismatch = 2, NoReveal = 3, Claimed = 4 };
struct Leave {
    LeaveReason reason = LeaveReason::Left;
    bool operator==(const Leave&) const = default;
};
using Message = std::variant<Commit, Reveal, Ready, Leave>;

// What a sealed datagram carries: the number of the next message the sender expects (all before
// it arrived), and messages numbered from `first` on. An empty bundle is a keep-alive.
struct Bundle {
    std::uint64_t ack = 0;
    std::uint64_t first = 0;
    std::vector<Message> messages;
    bool operator==(const Bundle&) const = default;
};

// The frame's bytes.
Bytes EncodeFrame(const Frame& frame);
// The frame, or nothing when the bytes are not exactly one well-formed frame of this version.
std::optional<Frame> DecodeFrame(std::span<const std::uint8_t> bytes);

Bytes EncodeMessage(const Message& message);
// The message, or nothing when the bytes are not exactly one well-formed message.
std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes);

Bytes EncodeBundle(const Bundle& bundle);
// The bundle, or nothing when the bytes are not exactly one well-formed bundle.
std::optional<Bundle> DecodeBundle(std::span<const std::uint8_t> bytes);

} // namespace online
