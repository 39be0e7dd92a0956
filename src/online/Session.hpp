#pragma once

#include "online/Crypto.hpp"
#include "online/Datagrams.hpp"
#include "online/KeyStretch.hpp"
#include "online/Message.hpp"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace online {

enum class Role { Host, Join };

// Where the connection stands.
enum class Link { Waiting, Connecting, Handshake, Connected, Ended };

// Why the session ended.
enum class Ending {
    None,
    WrongCode,       // the host did not accept the joiner's code
    Full,            // the host already has its second player
    TooManyAttempts, // the host refuses codes from this address for a while after many wrong ones
    NoAnswer,        // nobody answered at the address
    ConnectionLost,  // the peer went silent
    PeerLeft,        // the peer ended the match
    Mismatch,        // a reveal did not match its commitment
    NoReveal,        // the peer committed but never revealed
    Cancelled,       // this side ended it
    Claimed,         // this side claimed the round the peer took too long over
    PeerClaimed,     // the peer claimed the round this side took too long over
    NoKey,           // the join code's key could not be made (failure() says why)
};

// Datagrams dropped, by why: the first four from the peer's address, the last from any other.
struct DropCounts {
    int replayed = 0;
    int reordered = 0;
    int altered = 0;
    int malformed = 0;
    int strangers = 0;
    int total() const { return replayed + reordered + altered + malformed + strangers; }
};

// Wrong codes the host turned away from one address.
struct Attempts {
    std::uint32_t ip = 0;
    int wrong = 0;
    double last = 0; // when the latest came
};

// Timings and limits; the defaults are the game's, tests shorten them.
struct SessionSettings {
    Stretch stretch = Stretch::Interactive();
    double silenceLimit = 10;  // seconds without a word from the peer: the connection is lost
    double heartbeat = 0.5;    // seconds between this side's keep-alives
    double resend = 0.2;       // seconds between sendings of what the peer has not acknowledged
    double answerLimit = 5;    // seconds the joiner waits for the host to answer each step
    double handshakeLimit = 5; // seconds the host keeps a let-in joiner that never speaks
    int attemptsPerMinute = 5; // wrong codes the host takes from one address in a minute
    double revealLimit = 10;   // seconds, once both have committed, for the peer to reveal
    double lingerLimit = 1;    // seconds an ended session waits for its last messages to arrive
    double cookieEpoch = 30;   // seconds a host's cookie is good for (and as long again)
    double actLimit = 30;      // seconds to choose or go on once the other side has
    // Whether the poll that needs the join code's key waits for its stretch, rather than going on
    // while a thread makes it: for callers that drive the session on a clock of their own, which
    // does not move while the thread works.
    bool waitForKey = false;
    KeyDerivation derive = KeyFromCode;
};

// One side of an online duel's connection over plain datagrams: a handshake that proves both
// know the join code without sending it, then messages both ways, each datagram sealed under
// keys only this connection has, acknowledged and sent again until it arrives, in order.
//
// The join code's key is stretched on a thread of its own while the polls go on: the host answers
// knocks meanwhile and keeps the proofs that come, answered once the key is made; the joiner sends
// its proof once it is.
//
// Host: Waiting. A knock is answered with a cookie made from the sender's address and a secret,
// and nothing is kept; a proof of the code that shows a good cookie is answered with Welcome and
// the host is in Handshake until the joiner's first sealed datagram makes it Connected. A wrong
// code gets Reject(WrongCode) and counts against that address only; a right one while another
// player is in gets Reject(Full). Time is whatever the caller passes in, in seconds.
// Join: Connecting (knocking) until the cookie, Handshake until Welcome, then Connected.
class Session {
public:
    // The host's session, listening on the datagrams, with its salt and secret drawn now.
    static std::unique_ptr<Session> Host(std::unique_ptr<Datagrams> datagrams, std::string code,
                                         SessionSettings settings, double now);
    // The joiner's session, knocking at the host.
    static std::unique_ptr<Session> Join(std::unique_ptr<Datagrams> datagrams, Endpoint host,
                                         std::string code, SessionSettings settings, double now);
    // Lets the session finish its goodbye on a thread of its own, for at most its lingerLimit,
    // then wipes it; the process waits for it at exit.
    static void Linger(std::unique_ptr<Session> session);
    // Ends every lingering session at once (before a port they hold is wanted again).
    static void StopLingering();

    // Handles what has arrived, waiting at most waitMs for the first datagram; sends again what
    // is unacknowledged, keeps the link alive and checks the time limits. An ended session goes
    // on only to see its last messages acknowledged.
    void Poll(double now, int waitMs = 0);
    // Sends a message; does nothing unless Connected. Returns its number.
    std::uint64_t Send(const Message& message);
    // Whether the peer has acknowledged the message of that number.
    bool Delivered(std::uint64_t number) const { return number < acked_; }
    // The next message the peer sent, in order; a Leave is the last, and ends the session.
    std::optional<Message> Receive();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Ends the session: tells the peer why (when connected), and wipes the join code; the keys
    // go once what was sent is acknowledged or the linger limit passed.
    void End(Ending ending, std::optional<LeaveReason> tell = std::nullopt);
    // Whether an ended session still waits for its last messages to be acknowledged.
    bool Lingering() const;

    Role role() const { return role_; }
    Link link() const { return link_; }
    Ending ending() const { return ending_; }
    const DropCounts& dropped() const { return dropped_; }
    // Wrong codes the host has turned away so far, from anyone.
    int wrongCodes() const { return wrongCodes_; }
    // The addresses wrong codes came from, the latest first.
    std::vector<Attempts> attempts() const;
    // The key the commitments of this connection are keyed with (Connected only).
    const Key& commitKey() const { return commitKey_.get(); }
    // The peer's address: the host's for a joiner, the player's once one is let in.
    std::optional<Endpoint> peer() const { return peer_; }
    // Whether the join code's key is still being stretched.
    bool stretching() const { return stretch_ != nullptr; }
    // Why the key could not be made (Ending::NoKey), in one line.
    const std::string& failure() const { return failure_; }

private:
    Session(Role role, std::unique_ptr<Datagrams> datagrams, std::string code,
            SessionSettings settings, double now);
    void OnDatagram(const Datagram& datagram, double now);
    void OnHostFrame(const Endpoint& from, const Frame& frame, double now);
    void OnProof(const Endpoint& from, const Proof& proof, double now);
    void OnJoinFrame(const Frame& frame, double now);
    void OnSealed(const Sealed& sealed, double now);
    void MakeKeys(const Nonce& hostNonce);
    // Stretches the join code with salt_, in the poll (waitForKey) or on a thread of its own.
    void StretchCode(double now);
    // Takes the stretched key once it is made, and sends or answers what waited for it.
    void TakeKey(double now);
    void SendFrame(const Endpoint& to, const Frame& frame);
    void Transmit(double now);
    bool AttemptsLeft(std::uint32_t ip, double now);
    void WipeSecrets();

    Role role_;
    std::unique_ptr<Datagrams> datagrams_;
    std::string code_;
    SessionSettings settings_;
    Link link_;
    Ending ending_ = Ending::None;
    DropCounts dropped_;
    double now_ = 0; // the latest time polled

    // The handshake.
    SecretKey secret_; // the host's, for its cookies
    Salt salt_{};
    SecretKey codeKey_;
    std::unique_ptr<KeyStretch> stretch_; // while the code's key is being made
    std::string failure_;
    std::map<Endpoint, Proof> held_; // the host's proofs that came while its key was being made
    bool haveCodeKey_ = false;
    std::optional<Endpoint> peer_;
    Nonce transcript_{};
    Nonce joinNonce_{};
    Tag token_{};             // the joiner's knock's, which the host's cookie carries back
    Frame again_;             // the handshake frame to send again until it is answered
    double since_ = 0;        // when the current phase began
    double lastKnocked_ = -1; // when the joiner last sent its knock or proof
    std::map<std::uint32_t, Attempts> wrong_;
    std::map<std::uint32_t, Nonce> lastWrong_; // each address's last wrong proof, counted once
    std::map<std::uint32_t, std::deque<double>> recent_; // wrong codes within the last minute
    int wrongCodes_ = 0;

    // The connection.
    SecretKey commitKey_;
    std::unique_ptr<Sealer> sealer_;
    std::unique_ptr<Opener> opener_;
    double lastHeard_ = 0;
    double lastSent_ = -1;
    double lastResent_ = -1;
    bool ackOwed_ = false;
    std::uint64_t nextOut_ = 0; // the number of the next message sent
    std::uint64_t acked_ = 0;   // every message before it was acknowledged
    std::uint64_t nextIn_ = 0;  // the number of the next message expected
    std::deque<std::pair<std::uint64_t, Message>> unacked_;
    std::deque<Message> inbox_;
    double endedAt_ = 0;
    bool peerLeft_ = false; // the peer's goodbye came: acknowledge it again if it comes again
};

} // namespace online
