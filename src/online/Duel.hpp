#pragma once

#include "online/Crypto.hpp"
#include "online/Message.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace online {

// How far one side's choice of this round has come.
enum class Commitment { None, Committed, Revealed };

// The rounds of an online duel, fair by commit and reveal: each side first sends a keyed hash of
// its choice and a fresh nonce, and reveals both only once it holds the other side's
// commitment, so neither can learn or change its choice after seeing the other's. After the
// round's result both press NEXT ROUND (Ready) before the next round begins. Rounds are numbered
// from 1 for the whole connection, across matches.
class Duel {
public:
    // What ended the duel from inside: a reveal that broke its commitment, or none in time.
    enum class Fault { None, Mismatch, NoReveal };

    Duel(const Key& commitKey, double revealLimit, Side side)
        : key_(commitKey), revealLimit_(revealLimit), side_(side) {}
    Duel(const Duel&) = delete;
    Duel& operator=(const Duel&) = delete;
    ~Duel();

    // This side's choice (1 to 3) for the round; ignored once it has chosen.
    void Choose(std::int32_t choice, double now);
    // This side pressed NEXT ROUND; ignored before both choices are known.
    void Ready();
    // A message from the peer.
    void OnMessage(const Message& message, double now);
    // The peer saw this side's reveal and withheld its own, or left, or took too long to choose:
    // the round goes to this side, as if the peer had chosen the hand this side's beats. Only
    // once this side has chosen.
    void Forfeit();
    bool forfeited() const { return forfeited_; }
    // Checks the reveal deadline.
    void Tick(double now);
    // What to send to the peer, in order; taking it empties the list.
    std::vector<Message> TakeOutbox() { return std::exchange(outbox_, {}); }

    // Both choices of the round once both are revealed and checked: (this side's, the peer's).
    std::optional<std::pair<std::int32_t, std::int32_t>> choices() const;
    std::uint32_t round() const { return round_; }
    Commitment local() const { return local_; }
    Commitment remote() const { return remote_; }
    bool localReady() const { return localReady_; }
    bool remoteReady() const { return remoteReady_; }
    Fault fault() const { return fault_; }
    // Messages that did not fit the round (a commit twice, a reveal before its commit, a wrong
    // round number); dropped.
    int offRound() const { return offRound_; }

private:
    void TryReveal(double now);
    void TryAdvance();

    SecretKey key_;
    double revealLimit_;
    Side side_; // this side's
    std::uint32_t round_ = 1;
    Commitment local_ = Commitment::None;
    Commitment remote_ = Commitment::None;
    std::int32_t localChoice_ = 0;
    Nonce localNonce_{};
    std::int32_t remoteChoice_ = 0;
    Digest remoteDigest_{};
    double bothCommittedAt_ = -1;
    bool localReady_ = false;
    bool remoteReady_ = false;
    Fault fault_ = Fault::None;
    int offRound_ = 0;
    bool forfeited_ = false;
    std::vector<Message> outbox_;
};

} // namespace online
