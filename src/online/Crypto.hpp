#pragma once

#include "online/Datagrams.hpp"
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

// A key kept in libsodium's guarded memory: locked out of swap, fenced by pages that fault when
// touched, and wiped when freed. A key given to it is wiped where it came from.
class SecretKey {
public:
    SecretKey();
    explicit SecretKey(const Key& key) : SecretKey() { *key_ = key; }
    ~SecretKey();
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    SecretKey& operator=(Key&& key);
    const Key& get() const { return *key_; }
    operator const Key&() const { return *key_; } // NOLINT(google-explicit-constructor)
    void Wipe();

private:
    Key* key_ = nullptr;
};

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

// Seals one direction's datagrams, each with the next counter (from `first`, which only tests
// that run to the counters' end change).
inline constexpr std::uint64_t kLastCounter = ~std::uint64_t{0} - 1;

class Sealer {
public:
    explicit Sealer(const Key& key, std::uint64_t first = 0) : key_(key), next_(first) {}
    Sealer(const Sealer&) = delete;
    Sealer& operator=(const Sealer&) = delete;
    ~Sealer();
    // Throws std::length_error once every counter was used, rather than use one twice.
    Sealed Seal(std::span<const std::uint8_t> plain);
    std::uint64_t next() const { return next_; }

private:
    SecretKey key_;
    std::uint64_t next_ = 0;
};

// Why a sealed frame was dropped.
enum class Drop { Replayed, Reordered, Altered, Malformed };

// Opens the other direction's datagrams: each counter once, in any order within the last
// kWindow, so that a late datagram still counts and a copy of one never does.
class Opener {
public:
    static constexpr std::uint64_t kWindow = 64;
    explicit Opener(const Key& key) : key_(key) {}
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;
    ~Opener();
    // What was sealed, or why the frame was dropped. A dropped frame is not remembered. The
    // last counter is never sealed, so that one more than the highest opened always fits.
    std::variant<Bytes, Drop> Open(const Sealed& sealed);

private:
    SecretKey key_;
    std::uint64_t top_ = 0;  // one more than the highest counter opened
    std::uint64_t seen_ = 0; // bit i: counter top_ - 1 - i was opened
};

// The host's cookie for an address in an epoch: only the host's secret makes it, so a joiner
// that shows it again proves it receives at that address.
Tag CookieOf(const Key& secret, const Endpoint& address, std::uint64_t epoch);

// What a handshake is bound to: the cookie's epoch and tag and the joiner's nonce.
Nonce Transcript(std::uint64_t epoch, const Tag& cookie, const Nonce& joinNonce);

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
