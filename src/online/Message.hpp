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
//   byte 1      frame kind: Hello, Reject or Sealed
//   Hello       16-byte password salt, 32-byte challenge             (host to joiner, in clear)
//   Reject      1-byte reason                                          (host to joiner, in clear)
//   Sealed      8-byte message counter (big-endian), AEAD box of a Message (16..kMaxBox bytes)
//
// and a sealed box opens to one Message: a type byte and a body of fixed length. Decoding checks
// every length and value and refuses anything else, so a hostile datagram is dropped, never read
// past its end.
namespace online {

inline constexpr std::uint8_t kProtocolVersion = 1;
// The largest frame either side sends or accepts.
inline constexpr std::size_t kMaxFrame = 256;
// The AEAD tag every sealed box carries.
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kMaxBox = kMaxFrame - 10;

using Bytes = std::vector<std::uint8_t>;
using Salt = std::array<std::uint8_t, 16>;
using Nonce = std::array<std::uint8_t, 32>;
using Digest = std::array<std::uint8_t, 32>;

// Why the host turns a joiner away.
enum class RejectReason : std::uint8_t { WrongCode = 1, Full = 2, TooManyAttempts = 3 };

struct Hello {
    Salt salt{};
    Nonce challenge{};
    bool operator==(const Hello&) const = default;
};
struct Reject {
    RejectReason reason = RejectReason::WrongCode;
    bool operator==(const Reject&) const = default;
};
struct Sealed {
    std::uint64_t counter = 0;
    Bytes box;
    bool operator==(const Sealed&) const = default;
};
using Frame = std::variant<Hello, Reject, Sealed>;

// The joiner's first sealed message: its half of the session's key material.
struct Join {
    Nonce nonce{};
    bool operator==(const Join&) const = default;
};
// The host's answer: the joiner is in.
struct Welcome {
    bool operator==(const Welcome&) const = default;
};
// A heartbeat: the peer is still there.
struct Ping {
    bool operator==(const Ping&) const = default;
};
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
enum class LeaveReason : std::uint8_t { Left = 1, Mismatch = 2, NoReveal = 3 };
struct Leave {
    LeaveReason reason = LeaveReason::Left;
    bool operator==(const Leave&) const = default;
};
using Message = std::variant<Join, Welcome, Ping, Commit, Reveal, Ready, Leave>;

// The frame's bytes.
Bytes EncodeFrame(const Frame& frame);
// The frame, or nothing when the bytes are not exactly one well-formed frame of this version.
std::optional<Frame> DecodeFrame(std::span<const std::uint8_t> bytes);
// The version byte of a datagram, or nothing when it is empty.
std::optional<std::uint8_t> VersionOf(std::span<const std::uint8_t> bytes);

Bytes EncodeMessage(const Message& message);
// The message, or nothing when the bytes are not exactly one well-formed message.
std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes);

} // namespace online
