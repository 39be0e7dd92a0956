#pragma once

#include "online/Message.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The duel's cryptography, all of it libsodium's: the key from the join code, the sealing of
// every message with its counter, and the commitments to the players' choices.
namespace online {

using Key = std::array<std::uint8_t, 32>;

// How hard the join code is stretched. Interactive is libsodium's setting for a log-in
// (Argon2id, 2 passes over 64 MiB, about 0.1 s here): the joiner pays it once per attempt, and an
// eavesdropper who captured a handshake must pay it for every one of the 25^8 codes it tries.
struct Stretch {
    unsigned long long opslimit;
    std::size_t memlimit;
    static Stretch Interactive();
    // The weakest setting libsodium allows; only for tests that run many handshakes.
    static Stretch Minimal();
};

// Overwrites a key with zeros in a way the compiler cannot leave out, once it is done with.
void Wipe(Key& key);

// Makes sure libsodium is ready; throws std::runtime_error when it cannot start.
void StartSodium();

// Fills the bytes from the system's cryptographic random source.
void RandomBytes(std::span<std::uint8_t> bytes);
template <std::size_t N> std::array<std::uint8_t, N> RandomArray() {
    std::array<std::uint8_t, N> a{};
    RandomBytes(a);
    return a;
}

// The key both sides derive from the join code and the host's salt (Argon2id).
Key KeyFromCode(std::string_view code, const Salt& salt, Stretch stretch);

// A key for one purpose, bound to this connection's challenge and the joiner's nonce: the same
// code never seals two connections alike, so nothing recorded from one can be replayed in another.
Key SubKey(const Key& codeKey, std::string_view purpose, const Nonce& challenge,
           const Nonce& joinNonce = {});

// Seals messages in one direction, each with the next counter.
class Sealer {
public:
    explicit Sealer(const Key& key) : key_(key) {}
    Sealer(const Sealer&) = delete;
    Sealer& operator=(const Sealer&) = delete;
    ~Sealer();
    Sealed Seal(const Message& message);
    std::uint64_t next() const { return next_; }

private:
    Key key_;
    std::uint64_t next_ = 0;
};

// Why a sealed frame was dropped.
enum class Drop { Replayed, Reordered, Altered, Malformed };

// Opens the other direction's messages, in counter order only.
class Opener {
public:
    explicit Opener(const Key& key) : key_(key) {}
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;
    ~Opener();
    // The message, or why the frame was dropped. A dropped frame does not move the counter.
    std::variant<Message, Drop> Open(const Sealed& sealed);
    std::uint64_t next() const { return next_; }

private:
    Key key_;
    std::uint64_t next_ = 0;
};

// Which player a commitment is from. Both sides key their commitments alike, so the side goes
// into the hash: a peer that sent back the other's own commitment and reveal would otherwise
// pass them off as its choice and copy it.
enum class Side : std::uint8_t { Host = 1, Joiner = 2 };

// The commitment to a choice: a hash keyed with the connection's commitment key over the
// side, the round, the choice and a fresh 32-byte nonce. Hiding, because the nonce is secret
// until the reveal; binding, because another choice would need a collision of the hash.
Digest CommitDigest(const Key& commitKey, Side side, std::uint32_t round, std::int32_t choice,
                    const Nonce& nonce);

} // namespace online
