/*
 * Plays one side of a duel's rounds by commit and reveal, leaving outgoing messages in outbox_ for
 * the caller to take. Choose and the peer's Commit may come in either order; whichever is second
 * makes TryReveal queue this side's Reveal. Once both choices are revealed, a Ready from each side
 * moves round_ on. A fault makes Choose and OnMessage do nothing until Forfeit clears it.
 */
#include "online/Duel.hpp"

#include "rules/Hands.hpp"

#include <sodium.h>

namespace online {

Duel::~Duel() {
    sodium_memzero(localNonce_.data(), localNonce_.size());
}

void Duel::Choose(std::int32_t choice, double now) {
    if (local_ != Commitment::None || fault_ != Fault::None || !rules::IsHand(choice)) {
        return;
    }
    localChoice_ = choice;
    localNonce_ = RandomArray<32>();
    outbox_.emplace_back(Commit{round_, CommitDigest(key_, side_, round_, choice, localNonce_)});
    local_ = Commitment::Committed;
    TryReveal(now);
}

void Duel::TryReveal(double now) {
    // Called after each side's commitment, so the order does not matter; moving to Revealed keeps
    // the nonce from being queued twice.
    if (local_ == Commitment::Committed && remote_ != Commitment::None) {
        outbox_.emplace_back(Reveal{round_, localChoice_, localNonce_});
        local_ = Commitment::Revealed;
    }
    // A negative time means the reveal clock is not running, so it starts once a round and later
    // calls cannot extend it.
    if (local_ != Commitment::None && remote_ != Commitment::None && bothCommittedAt_ < 0) {
        bothCommittedAt_ = now;
    }
}

void Duel::Ready() {
    if (!choices() || localReady_) {
        return;
    }
    localReady_ = true;
    outbox_.emplace_back(online::Ready{round_});
    TryAdvance();
}

void Duel::TryAdvance() {
    if (!localReady_ || !remoteReady_) {
        return;
    }
    // The old choices, nonce and digest may stay: with both states at None nothing reads them
    // before they are overwritten.
    ++round_;
    local_ = remote_ = Commitment::None;
    localReady_ = remoteReady_ = false;
    bothCommittedAt_ = -1;
}

void Duel::OnMessage(const Message& message, double now) {
    if (fault_ != Fault::None) {
        return;
    }
    if (const auto* commit = std::get_if<Commit>(&message)) {
        if (commit->round != round_ || remote_ != Commitment::None) {
            ++offRound_;
            return;
        }
        remoteDigest_ = commit->digest;
        remote_ = Commitment::Committed;
        TryReveal(now);
    } else if (const auto* reveal = std::get_if<Reveal>(&message)) {
        // The peer may reveal only after it holds this side's commitment.
        if (reveal->round != round_ || remote_ != Commitment::Committed ||
            local_ == Commitment::None) {
            ++offRound_;
            return;
        }
        // Hashed with the peer's side, not this one's, so this side's own commitment echoed back
        // fails the check.
        const Side other = side_ == Side::Host ? Side::Joiner : Side::Host;
        const Digest expected = CommitDigest(key_, other, round_, reveal->choice, reveal->nonce);
        if (sodium_memcmp(expected.data(), remoteDigest_.data(), expected.size()) != 0) {
            fault_ = Fault::Mismatch;
            return;
        }
        remoteChoice_ = reveal->choice;
        remote_ = Commitment::Revealed;
    } else if (const auto* ready = std::get_if<online::Ready>(&message)) {
        if (ready->round != round_ || remote_ != Commitment::Revealed || remoteReady_) {
            ++offRound_;
            return;
        }
        remoteReady_ = true;
        TryAdvance();
    } else {
        ++offRound_;
    }
}

void Duel::Forfeit() {
    if (local_ == Commitment::None || remote_ == Commitment::Revealed) {
        return;
    }
    // Scissors (1) beat paper (2), paper rock (3), rock scissors.
    remoteChoice_ = localChoice_ % 3 + 1;
    remote_ = Commitment::Revealed;
    // If the peer never committed, this side's choice was never sent; marking it Revealed lets
    // choices() return the pair anyway.
    local_ = Commitment::Revealed;
    forfeited_ = true;
    fault_ = Fault::None;
}

void Duel::Tick(double now) {
    if (fault_ == Fault::None && bothCommittedAt_ >= 0 && remote_ != Commitment::Revealed &&
        now - bothCommittedAt_ > revealLimit_) {
        fault_ = Fault::NoReveal;
    }
}

std::optional<std::pair<std::int32_t, std::int32_t>> Duel::choices() const {
    if (local_ != Commitment::Revealed || remote_ != Commitment::Revealed) {
        return std::nullopt;
    }
    return std::pair{localChoice_, remoteChoice_};
}

} // namespace online
