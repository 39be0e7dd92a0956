#pragma once

#include "online/Crypto.hpp"
#include "online/Message.hpp"
#include "online/Transport.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace online {

enum class Role { Host, Join };

// Where the connection stands.
enum class Link { Waiting, Connecting, Handshake, Connected, Ended };

// Why the session ended.
enum class Ending {
    None,
    WrongCode,       // the host did not accept the joiner's code
    Full,            // the host already has its second player
    TooManyAttempts, // the host refuses codes for a while after many wrong ones
    NoAnswer,        // nobody answered at the address
    ConnectionLost,  // the peer went silent or the link broke
    PeerLeft,        // the peer ended the match
    Mismatch,        // a reveal did not match its commitment
    NoReveal,        // the peer committed but never revealed
    Cancelled,       // this side ended it
};

// Datagrams dropped, by why.
struct DropCounts {
    int replayed = 0;
    int reordered = 0;
    int altered = 0;
    int malformed = 0;
    int total() const { return replayed + reordered + altered + malformed; }
};

// Timings and limits; the defaults are the game's, tests shorten them.
struct SessionSettings {
    Stretch stretch = Stretch::Interactive();
    double silenceLimit = 10;  // seconds without a word from the peer: the connection is lost
    double heartbeat = 1;      // seconds between this side's pings
    double answerLimit = 5;    // seconds the joiner waits for the host to answer
    double handshakeLimit = 5; // seconds the host gives a joiner to prove its code
    int attemptsPerMinute = 5; // wrong codes the host takes in a minute before refusing all
    double revealLimit = 10;   // seconds, once both have committed, for the peer to reveal
};

// One side of an online duel's connection: the handshake that proves both know the join code,
// then sealed messages both ways. Time is whatever the caller passes in, in seconds.
//
// Host: Waiting until a joiner connects; it is sent a Hello (salt, fresh challenge) and must
// answer with a Join sealed under the code's key and that challenge; a wrong code gets
// Reject(WrongCode) and the host goes on Waiting. The host then answers Welcome and the link is
// Connected. Any other computer that connects meanwhile gets Reject(Full).
// Join: Connecting until the host answers, Handshake until Welcome, then Connected.
class Session {
public:
    // The host's session, listening through the transport, with its salt drawn now.
    static std::unique_ptr<Session> Host(std::unique_ptr<Transport> transport, std::string code,
                                         SessionSettings settings, double now);
    // The joiner's session; the transport is already connecting.
    static std::unique_ptr<Session> Join(std::unique_ptr<Transport> transport, std::string code,
                                         SessionSettings settings, double now);

    // Handles what the transport has, waiting at most waitMs for the first event; sends the
    // heartbeat and checks the time limits.
    void Poll(double now, int waitMs = 0);
    // Seals and sends a message; does nothing unless Connected.
    void Send(const Message& message);
    // The next message the peer sent, in order.
    std::optional<Message> Receive();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Ends the session: tells the peer why (when connected) and lets the link go, and wipes the
    // join code and every key from memory.
    void End(Ending ending, std::optional<LeaveReason> tell = std::nullopt);

    Role role() const { return role_; }
    Link link() const { return link_; }
    Ending ending() const { return ending_; }
    const DropCounts& dropped() const { return dropped_; }
    // Wrong codes the host has turned away so far.
    int wrongCodes() const { return wrongCodes_; }
    // The key the commitments of this connection are keyed with (Connected only).
    const Key& commitKey() const { return commitKey_; }

private:
    Session(Role role, std::unique_ptr<Transport> transport, std::string code,
            SessionSettings settings, double now);
    void OnEvent(const TransportEvent& event, double now);
    void OnHostReceive(PeerId peer, const Frame& frame, double now);
    void OnJoinReceive(const Frame& frame, double now);
    void OnSealed(const Sealed& sealed, double now);
    void Turn(PeerId peer, RejectReason reason);
    void BecomeConnected(const Nonce& joinNonce, double now);
    void SendFrame(PeerId peer, const Frame& frame);
    bool AttemptsLeft(double now);
    void WipeSecrets();

    Role role_;
    std::unique_ptr<Transport> transport_;
    std::string code_;
    SessionSettings settings_;
    Link link_;
    Ending ending_ = Ending::None;
    DropCounts dropped_;

    Salt salt_{};
    Key codeKey_{};
    bool haveCodeKey_ = false;
    Nonce challenge_{};
    Key commitKey_{};
    std::optional<PeerId> peer_; // the player being let in, or playing
    Nonce joinNonce_{};
    double since_ = 0; // when the current phase began
    double lastHeard_ = 0;
    double lastSent_ = 0;
    std::deque<double> attempts_; // when wrong codes came, within the last minute
    int wrongCodes_ = 0;
    std::unique_ptr<Sealer> sealer_;
    std::unique_ptr<Opener> opener_;
    std::deque<Message> inbox_;
};

} // namespace online
