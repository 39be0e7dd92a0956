/*
 * Takes two peers from a shared join code to an encrypted message stream over a Transport. The
 * host moves from Waiting through Handshake to Connected, the joiner from Connecting through
 * Handshake to Connected, and Ended is final for both. Poll drives it all and has to be called
 * regularly: it feeds transport events to OnEvent, which passes frames to the handler for this
 * side's role, and then checks the time limits of the current state. Match messages that open
 * correctly wait in inbox_ until Receive takes them.
 */
#include "online/Session.hpp"

#include <sodium.h>
#include <utility>

namespace online {

namespace {

template <class T> const T* As(const Frame& frame) {
    return std::get_if<T>(&frame);
}

} // namespace

Session::Session(Role role, std::unique_ptr<Transport> transport, std::string code,
                 SessionSettings settings, double now)
    : role_(role), transport_(std::move(transport)), code_(std::move(code)), settings_(settings),
      link_(role == Role::Host ? Link::Waiting : Link::Connecting), since_(now), lastHeard_(now),
      lastSent_(now) {}

Session::~Session() {
    WipeSecrets();
}

void Session::WipeSecrets() {
    // The bytes are zeroed before clear, which by itself only resets the length and may leave the
    // characters in memory.
    sodium_memzero(code_.data(), code_.size());
    code_.clear();
    Wipe(codeKey_);
    Wipe(commitKey_);
    sealer_.reset();
    opener_.reset();
}

std::unique_ptr<Session> Session::Host(std::unique_ptr<Transport> transport, std::string code,
                                       SessionSettings settings, double now) {
    std::unique_ptr<Session> s(
        new Session(Role::Host, std::move(transport), std::move(code), settings, now));
    // One salt and one stretch for the whole wait: a joiner cannot make the host spend a
    // password hash per connection.
    s->salt_ = RandomArray<16>();
    s->codeKey_ = KeyFromCode(s->code_, s->salt_, settings.stretch);
    s->haveCodeKey_ = true;
    return s;
}

// No key is derived here, since the salt it needs arrives with the host's Hello.
std::unique_ptr<Session> Session::Join(std::unique_ptr<Transport> transport, std::string code,
                                       SessionSettings settings, double now) {
    return std::unique_ptr<Session>(
        new Session(Role::Join, std::move(transport), std::move(code), settings, now));
}

void Session::SendFrame(PeerId peer, const Frame& frame) {
    const Bytes bytes = EncodeFrame(frame);
    transport_->Send(peer, bytes);
}

void Session::Send(const Message& message) {
    // Messages sent before the link is up or after it ended are dropped silently; handshake frames
    // go through SendFrame instead.
    if (link_ != Link::Connected || !sealer_) {
        return;
    }
    SendFrame(*peer_, sealer_->Seal(message));
    // Out at once rather than with the next poll: a reveal waits for nobody's frame.
    transport_->Flush();
}

// End leaves inbox_ alone, so messages that came in before the end can still be taken after it.
std::optional<Message> Session::Receive() {
    if (inbox_.empty()) {
        return std::nullopt;
    }
    Message m = inbox_.front();
    inbox_.pop_front();
    return m;
}

// The first ending stands: a later call returns at once, so closing the window after a mismatch
// still leaves Mismatch as the ending.
void Session::End(Ending ending, std::optional<LeaveReason> tell) {
    if (link_ == Link::Ended) {
        return;
    }
    // The Leave has to go first, because Send needs the Connected state and the sealer, and both
    // are gone a few lines down.
    if (tell && link_ == Link::Connected) {
        Send(Leave{*tell});
    }
    if (peer_) {
        transport_->Disconnect(*peer_);
    }
    transport_->Flush();
    link_ = Link::Ended;
    ending_ = ending;
    WipeSecrets();
}

// A sliding window of 60 seconds over wrong codes, oldest in front. With a limit of 3 and failures
// at 0, 20 and 50, joiners are turned away until 60, when the first one drops out and two remain.
bool Session::AttemptsLeft(double now) {
    while (!attempts_.empty() && now - attempts_.front() >= 60) {
        attempts_.pop_front();
    }
    return static_cast<int>(attempts_.size()) < settings_.attemptsPerMinute;
}

// Leaves peer_ alone, because a joiner turned away as Full or TooManyAttempts never held the
// place; the wrong-code path clears it itself.
void Session::Turn(PeerId peer, RejectReason reason) {
    SendFrame(peer, Reject{reason});
    transport_->Disconnect(peer);
}

// Both sides call this with the same challenge and nonce and so derive the same three keys. Each
// direction has its own key, and the roles swap them: what the host seals with is what the joiner
// opens with.
void Session::BecomeConnected(const Nonce& joinNonce, double now) {
    const bool host = role_ == Role::Host;
    const Key toJoiner = SubKey(codeKey_, "host to joiner", challenge_, joinNonce);
    const Key toHost = SubKey(codeKey_, "joiner to host", challenge_, joinNonce);
    commitKey_ = SubKey(codeKey_, "commit", challenge_, joinNonce);
    sealer_ = std::make_unique<Sealer>(host ? toJoiner : toHost);
    opener_ = std::make_unique<Opener>(host ? toHost : toJoiner);
    link_ = Link::Connected;
    since_ = now;
    lastHeard_ = now;
}

void Session::Poll(double now, int waitMs) {
    if (link_ == Link::Ended) {
        return;
    }
    // A bounded batch per call, so a flood of datagrams cannot hold the game's frame.
    for (int i = 0; i < 64 && link_ != Link::Ended; ++i) {
        // Only the first call may wait; the rest take what is already there, so a poll waits for
        // waitMs at most once.
        auto event = transport_->Service(i == 0 ? waitMs : 0);
        if (!event) {
            break;
        }
        OnEvent(*event, now);
    }
    // An event in the batch may have ended the session, and End has then flushed already.
    if (link_ == Link::Ended) {
        return;
    }
    switch (link_) {
    case Link::Connecting:
        if (now - since_ > settings_.answerLimit) {
            End(Ending::NoAnswer);
        }
        break;
    case Link::Handshake:
        if (now - since_ > settings_.handshakeLimit) {
            if (role_ == Role::Host) {
                // A joiner that never proves its code gives its place back.
                transport_->Disconnect(*peer_);
                // With peer_ empty, late events from this joiner no longer count as ours.
                peer_.reset();
                link_ = Link::Waiting;
            } else {
                End(Ending::NoAnswer);
            }
        }
        break;
    case Link::Connected:
        // Only frames that open move lastHeard_, so undecodable data does not keep a connection
        // alive.
        if (now - lastHeard_ > settings_.silenceLimit) {
            End(Ending::ConnectionLost);
        } else if (now - lastSent_ >= settings_.heartbeat) {
            Send(Ping{});
            // Send does not move lastSent_ itself, so pings keep their own rhythm however many
            // match messages go out between them.
            lastSent_ = now;
        }
        break;
    default:
        break;
    }
    transport_->Flush();
}

void Session::OnEvent(const TransportEvent& event, double now) {
    using Kind = TransportEvent::Kind;
    // The host can have other joiners connected while they are being turned away, so each event is
    // checked against the one peer that holds the place.
    const bool ours = peer_ && *peer_ == event.peer;
    switch (event.kind) {
    case Kind::Connected:
        if (role_ == Role::Join) {
            if (link_ == Link::Connecting) {
                peer_ = event.peer;
                link_ = Link::Handshake;
                since_ = now;
            }
        } else if (link_ != Link::Waiting) {
            // A joiner still in its handshake holds the place too, so a second one is told Full
            // before the first has proved its code.
            Turn(event.peer, RejectReason::Full);
        } else if (!AttemptsLeft(now)) {
            Turn(event.peer, RejectReason::TooManyAttempts);
        } else {
            peer_ = event.peer;
            // A new challenge for each connection, so a proof sealed for an earlier one does not
            // open under this one's key.
            challenge_ = RandomArray<32>();
            link_ = Link::Handshake;
            since_ = now;
            SendFrame(event.peer, Hello{salt_, challenge_});
        }
        break;
    case Kind::Disconnected:
        if (!ours) {
            break;
        }
        if (role_ == Role::Host && link_ == Link::Handshake) {
            peer_.reset();
            link_ = Link::Waiting;
        } else if (link_ == Link::Connected) {
            // Cleared before End, which would otherwise try to disconnect a peer that has already
            // gone.
            peer_.reset();
            End(Ending::ConnectionLost);
        } else {
            peer_.reset();
            End(Ending::NoAnswer);
        }
        break;
    case Kind::Received: {
        if (!ours) {
            break; // strangers being turned away have nothing to say
        }
        const auto frame = DecodeFrame(event.data);
        if (!frame) {
            ++dropped_.malformed;
            break;
        }
        if (role_ == Role::Host) {
            OnHostReceive(event.peer, *frame, now);
        } else {
            OnJoinReceive(*frame, now);
        }
        break;
    }
    }
}

void Session::OnHostReceive(PeerId peer, const Frame& frame, double now) {
    const auto* sealed = As<Sealed>(frame);
    // A joiner only ever sends sealed frames, so a Hello or Reject arriving here is malformed.
    if (sealed == nullptr) {
        ++dropped_.malformed;
        return;
    }
    if (link_ == Link::Connected) {
        OnSealed(*sealed, now);
        return;
    }
    if (link_ != Link::Handshake) {
        return;
    }
    // The joiner's proof: a Join sealed under the key of the code and this challenge.
    Opener proof(SubKey(codeKey_, "join", challenge_));
    const auto opened = proof.Open(*sealed);
    const auto* message = std::get_if<Message>(&opened);
    // The online:: is needed because Session::Join, the factory, hides the message type inside
    // this class.
    const auto* join = message != nullptr ? std::get_if<online::Join>(message) : nullptr;
    // Null when the box did not open and also when it held some other message; both count as a
    // wrong code.
    if (join == nullptr) {
        ++wrongCodes_;
        attempts_.push_back(now);
        Turn(peer, RejectReason::WrongCode);
        peer_.reset();
        link_ = Link::Waiting;
        return;
    }
    BecomeConnected(join->nonce, now);
    // Sent after BecomeConnected, which creates the sealer that Send needs. That makes it the
    // first message under the host's key, as the joiner expects.
    Send(Welcome{});
    lastSent_ = now;
}

void Session::OnJoinReceive(const Frame& frame, double now) {
    if (link_ == Link::Connected) {
        if (const auto* sealed = As<Sealed>(frame)) {
            OnSealed(*sealed, now);
        } else {
            ++dropped_.malformed;
        }
        return;
    }
    if (link_ != Link::Handshake) {
        return;
    }
    // A Reject may come in place of the Hello, when the host is full or takes no more attempts, or
    // after the proof, when the code was wrong.
    if (const auto* reject = As<Reject>(frame)) {
        switch (reject->reason) {
        case RejectReason::WrongCode:
            End(Ending::WrongCode);
            break;
        case RejectReason::Full:
            End(Ending::Full);
            break;
        case RejectReason::TooManyAttempts:
            End(Ending::TooManyAttempts);
            break;
        }
        return;
    }
    if (const auto* hello = As<Hello>(frame)) {
        // A second Hello would repeat the password hash and replace the nonce the host already
        // has.
        if (haveCodeKey_) {
            ++dropped_.malformed; // one Hello per connection
            return;
        }
        salt_ = hello->salt;
        challenge_ = hello->challenge;
        // Stretched with the host's salt, so both sides hold the same key only if their codes
        // match.
        codeKey_ = KeyFromCode(code_, salt_, settings_.stretch);
        haveCodeKey_ = true;
        // The joiner seals its nonce under the code and the host's fresh challenge.
        joinNonce_ = RandomArray<32>();
        Sealer proof(SubKey(codeKey_, "join", challenge_));
        SendFrame(*peer_, proof.Seal(online::Join{joinNonce_}));
        return;
    }
    const auto* sealed = As<Sealed>(frame);
    if (sealed == nullptr || !haveCodeKey_) {
        ++dropped_.malformed;
        return;
    }
    // The Welcome is the host's first message under the connection's keys.
    Opener opener(SubKey(codeKey_, "host to joiner", challenge_, joinNonce_));
    const auto opened = opener.Open(*sealed);
    const auto* message = std::get_if<Message>(&opened);
    // A frame that fails here is only counted; the joiner keeps waiting for a proper Welcome until
    // the handshake limit runs out.
    if (message == nullptr || !std::holds_alternative<Welcome>(*message)) {
        ++dropped_.altered;
        return;
    }
    BecomeConnected(joinNonce_, now);
    // The Welcome was checked with a temporary opener, and opener_ is new and has not seen it.
    // Opening it again here brings its record of received messages up to date.
    opener_->Open(*sealed); // moves past the Welcome
}

void Session::OnSealed(const Sealed& sealed, double now) {
    auto opened = opener_->Open(sealed);
    if (auto* drop = std::get_if<Drop>(&opened)) {
        switch (*drop) {
        case Drop::Replayed:
            ++dropped_.replayed;
            break;
        case Drop::Reordered:
            ++dropped_.reordered;
            break;
        case Drop::Altered:
            ++dropped_.altered;
            break;
        case Drop::Malformed:
            ++dropped_.malformed;
            break;
        }
        return;
    }
    // Set before the kinds are told apart, since moving this time is all a Ping is for.
    lastHeard_ = now;
    auto& message = std::get<Message>(opened);
    if (std::holds_alternative<Ping>(message)) {
        return;
    }
    if (std::holds_alternative<online::Join>(message) || std::holds_alternative<Welcome>(message)) {
        ++dropped_.malformed; // handshake messages have no place in a running match
        return;
    }
    inbox_.push_back(message);
}

} // namespace online
