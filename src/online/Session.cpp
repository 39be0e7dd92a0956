#include "online/Session.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <sodium.h>
#include <thread>
#include <utility>

namespace online {

namespace {

template <class T> const T* As(const Frame& frame) {
    return std::get_if<T>(&frame);
}

// The most datagrams one poll reads, and the longest it reads for: a flood is read as fast as
// it comes (so the peer's datagrams are not lost in the kernel's queue behind it) without
// holding the game's frame for long.
constexpr int kReadsPerPoll = 4096;
constexpr double kReadSeconds = 0.004;
// Addresses whose wrong codes are remembered; the oldest is forgotten beyond.
constexpr std::size_t kRememberedAddresses = 256;
// Addresses whose proof a host keeps while its key is being made; one beyond is dropped, and
// the joiner's next sending of it is kept once there is room.
constexpr std::size_t kHeldProofs = 16;

double Clock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Digest Proved(const Key& codeKey, std::string_view purpose, const Nonce& transcript,
              const Nonce& hostNonce = {}) {
    return SubKey(codeKey, purpose, transcript, hostNonce);
}

template <std::size_t N>
bool Same(const std::array<std::uint8_t, N>& a, const std::array<std::uint8_t, N>& b) {
    return sodium_memcmp(a.data(), b.data(), N) == 0;
}

// What a refusal carries back of the proof it refuses.
Tag EchoOf(const Nonce& transcript) {
    Tag echo{};
    std::copy_n(transcript.begin(), echo.size(), echo.begin());
    return echo;
}

// The ended sessions still finishing their goodbyes, each polled on one thread of their own.
class Lingerers {
public:
    ~Lingerers() {
        std::thread t;
        {
            const std::scoped_lock lock(mutex_);
            t = std::move(thread_);
        }
        if (t.joinable()) {
            t.join(); // the goodbye of a closing game still goes out, for at most a second
        }
    }
    void Add(std::unique_ptr<Session> session, double offset) {
        const std::scoped_lock lock(mutex_);
        sessions_.push_back({std::move(session), offset});
        if (!running_) {
            if (thread_.joinable()) {
                thread_.join();
            }
            running_ = true;
            thread_ = std::thread([this] { Run(); });
        }
    }
    void Stop() {
        std::thread t;
        {
            const std::scoped_lock lock(mutex_);
            sessions_.clear();
            t = std::move(thread_);
        }
        if (t.joinable()) {
            t.join();
        }
    }

private:
    struct Entry {
        std::unique_ptr<Session> session;
        double offset; // the session's time minus the clock's
    };
    void Run() {
        for (;;) {
            {
                const std::scoped_lock lock(mutex_);
                std::erase_if(sessions_, [](Entry& e) {
                    e.session->Poll(Clock() + e.offset, 0);
                    return !e.session->Lingering();
                });
                if (sessions_.empty()) {
                    running_ = false;
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::mutex mutex_;
    std::vector<Entry> sessions_;
    std::thread thread_;
    bool running_ = false;
};

Lingerers& TheLingerers() {
    static Lingerers lingerers;
    return lingerers;
}

} // namespace

Session::Session(Role role, std::unique_ptr<Datagrams> datagrams, std::string code,
                 SessionSettings settings, double now)
    : role_(role), datagrams_(std::move(datagrams)), code_(std::move(code)),
      settings_(std::move(settings)), link_(role == Role::Host ? Link::Waiting : Link::Connecting),
      now_(now), since_(now), lastHeard_(now) {
    sodium_mlock(code_.data(), code_.size());
}

Session::~Session() {
    WipeSecrets();
}

void Session::WipeSecrets() {
    if (!code_.empty()) {
        sodium_munlock(code_.data(), code_.size()); // zeroes it too
        code_.clear();
    }
    secret_.Wipe();
    codeKey_.Wipe();
    commitKey_.Wipe();
    sodium_memzero(transcript_.data(), transcript_.size());
    sodium_memzero(joinNonce_.data(), joinNonce_.size());
    sealer_.reset();
    opener_.reset();
    haveCodeKey_ = false;
    stretch_.reset(); // what its thread makes goes with its work
    held_.clear();
}

std::unique_ptr<Session> Session::Host(std::unique_ptr<Datagrams> datagrams, std::string code,
                                       SessionSettings settings, double now) {
    std::unique_ptr<Session> s(
        new Session(Role::Host, std::move(datagrams), std::move(code), std::move(settings), now));
    // One salt and one stretch for the whole wait: a joiner cannot make the host spend a
    // password hash per attempt.
    s->salt_ = RandomArray<16>();
    s->secret_ = RandomArray<32>();
    s->StretchCode(now);
    return s;
}

std::unique_ptr<Session> Session::Join(std::unique_ptr<Datagrams> datagrams, Endpoint host,
                                       std::string code, SessionSettings settings, double now) {
    std::unique_ptr<Session> s(
        new Session(Role::Join, std::move(datagrams), std::move(code), std::move(settings), now));
    s->peer_ = host;
    s->token_ = RandomArray<16>();
    s->again_ = Knock{s->token_};
    s->Poll(now);
    return s;
}

void Session::Linger(std::unique_ptr<Session> session) {
    if (session && session->Lingering()) {
        const double offset = session->now_ - Clock();
        TheLingerers().Add(std::move(session), offset);
    }
}

void Session::StopLingering() {
    TheLingerers().Stop();
}

bool Session::Lingering() const {
    return link_ == Link::Ended && sealer_ && now_ - endedAt_ < settings_.lingerLimit &&
           (!unacked_.empty() || peerLeft_);
}

void Session::StretchCode(double now) {
    stretch_ = std::make_unique<KeyStretch>(code_, salt_, settings_.stretch, settings_.derive);
    if (settings_.waitForKey) {
        TakeKey(now);
    }
}

void Session::TakeKey(double now) {
    if (!stretch_ || !(settings_.waitForKey || stretch_->Ready())) {
        return;
    }
    const std::unique_ptr<KeyStretch> stretch = std::move(stretch_);
    try {
        stretch->Take(codeKey_);
    } catch (const std::runtime_error& e) {
        failure_ = e.what();
        End(Ending::NoKey);
        return;
    }
    haveCodeKey_ = true;
    if (role_ == Role::Join) {
        auto& proof = std::get<Proof>(again_);
        proof.proof = Proved(codeKey_, "join", transcript_);
        SendFrame(*peer_, again_);
        lastKnocked_ = now;
        return;
    }
    // In the order of their addresses, not of their coming: it tells only which of two joiners
    // with the right code in the same tenth of a second gets in.
    for (const auto& [from, proof] : std::exchange(held_, {})) {
        OnProof(from, proof, now);
    }
}

void Session::SendFrame(const Endpoint& to, const Frame& frame) {
    const Bytes bytes = EncodeFrame(frame);
    datagrams_->SendTo(to, bytes);
}

std::uint64_t Session::Send(const Message& message) {
    if (link_ != Link::Connected) {
        return nextOut_;
    }
    const std::uint64_t number = nextOut_++;
    unacked_.emplace_back(number, message);
    // Out at once rather than with the next poll: a reveal waits for nobody's frame.
    Transmit(now_);
    return number;
}

void Session::Transmit(double now) {
    if (!sealer_ || !peer_) {
        return;
    }
    Bundle bundle;
    bundle.ack = nextIn_;
    bundle.first = unacked_.empty() ? nextOut_ : unacked_.front().first;
    for (const auto& [number, message] : unacked_) {
        if (bundle.messages.size() == kMaxBundle) {
            break;
        }
        bundle.messages.push_back(message);
    }
    Bytes plain = EncodeBundle(bundle);
    SendFrame(*peer_, sealer_->Seal(plain));
    sodium_memzero(plain.data(), plain.size());
    lastSent_ = now;
    if (!unacked_.empty()) {
        lastResent_ = now;
    }
    ackOwed_ = false;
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

void Session::End(Ending ending, std::optional<LeaveReason> tell) {
    if (link_ == Link::Ended) {
        return;
    }
    const bool connected = link_ == Link::Connected;
    if (tell && connected) {
        Send(Leave{*tell});
    } else if (connected && ackOwed_) {
        Transmit(now_);
    }
    if (!connected) {
        sealer_.reset(); // nothing to see acknowledged
    }
    link_ = Link::Ended;
    ending_ = ending;
    endedAt_ = now_;
    // All but the two keys of the goodbye go now; those once it is acknowledged.
    auto sealer = std::move(sealer_);
    auto opener = std::move(opener_);
    WipeSecrets();
    sealer_ = std::move(sealer);
    opener_ = std::move(opener);
    if (!Lingering()) {
        WipeSecrets();
    }
}

bool Session::AttemptsLeft(std::uint32_t ip, double now) {
    auto found = recent_.find(ip);
    if (found == recent_.end()) {
        return true;
    }
    auto& times = found->second;
    while (!times.empty() && now - times.front() >= 60) {
        times.pop_front();
    }
    return static_cast<int>(times.size()) < settings_.attemptsPerMinute;
}

std::vector<Attempts> Session::attempts() const {
    std::vector<Attempts> out;
    for (const auto& [ip, a] : wrong_) {
        out.push_back(a);
    }
    std::sort(out.begin(), out.end(),
              [](const Attempts& a, const Attempts& b) { return a.last > b.last; });
    return out;
}

void Session::MakeKeys(const Nonce& hostNonce) {
    const bool host = role_ == Role::Host;
    Key toJoiner = SubKey(codeKey_, "host to joiner", transcript_, hostNonce);
    Key toHost = SubKey(codeKey_, "joiner to host", transcript_, hostNonce);
    commitKey_ = SubKey(codeKey_, "commit", transcript_, hostNonce);
    sealer_ = std::make_unique<Sealer>(host ? toJoiner : toHost);
    opener_ = std::make_unique<Opener>(host ? toHost : toJoiner);
    Wipe(toJoiner);
    Wipe(toHost);
    nextOut_ = acked_ = nextIn_ = 0;
    unacked_.clear();
    inbox_.clear();
}

void Session::Poll(double now, int waitMs) {
    now_ = now;
    const bool ended = link_ == Link::Ended;
    if (ended && !Lingering()) {
        WipeSecrets();
        return;
    }
    TakeKey(now);
    // What arrives now is acknowledged with the next poll, or with what this side sends before
    // it: an answer (a reveal to the peer's) then travels in the same datagram as the
    // acknowledgement, so the peer never holds proof of delivery without the answer.
    const bool ackWasOwed = ackOwed_;
    // The wait is for the peer: strangers' datagrams, however many, do not cut it short.
    const double start = Clock();
    const double waitUntil = start + waitMs / 1000.0;
    const double readUntil = std::max(waitUntil, start + kReadSeconds);
    bool heard = false;
    for (int i = 0; i < kReadsPerPoll; ++i) {
        const double left = heard ? 0 : waitUntil - Clock();
        auto datagram =
            datagrams_->Receive(left > 0 ? static_cast<int>(std::ceil(left * 1000)) : 0);
        if (!datagram) {
            break;
        }
        heard = heard || (peer_ && datagram->from == *peer_);
        OnDatagram(*datagram, now);
        if ((i & 63) == 63 && Clock() > readUntil) {
            break;
        }
    }
    if (link_ == Link::Ended) {
        if (sealer_ && (ackOwed_ || (!unacked_.empty() && now - lastResent_ >= settings_.resend))) {
            Transmit(now);
        }
        if (!Lingering()) {
            WipeSecrets();
        }
        return;
    }
    switch (link_) {
    case Link::Connecting:
    case Link::Handshake:
        if (role_ == Role::Join) {
            if (now - since_ > settings_.answerLimit) {
                End(Ending::NoAnswer);
            } else if (!stretch_ && (lastKnocked_ < 0 || now - lastKnocked_ >= settings_.resend)) {
                // Knocks and proofs go again until answered: a lossy link loses some. The proof
                // goes first once the key is made.
                SendFrame(*peer_, again_);
                lastKnocked_ = now;
            }
        } else if (now - since_ > settings_.handshakeLimit) {
            // A joiner let in that never speaks gives its place back.
            peer_.reset();
            sealer_.reset();
            opener_.reset();
            link_ = Link::Waiting;
        } else if (sealer_ && now - lastSent_ >= settings_.resend) {
            SendFrame(*peer_, again_); // the Welcome, until the joiner's first word
            lastSent_ = now;
        }
        break;
    case Link::Connected:
        if (now - lastHeard_ > settings_.silenceLimit) {
            End(Ending::ConnectionLost);
        } else if (ackWasOwed || now - lastSent_ >= settings_.heartbeat ||
                   (!unacked_.empty() && now - lastResent_ >= settings_.resend)) {
            Transmit(now);
        }
        break;
    default:
        break;
    }
}

void Session::OnDatagram(const Datagram& datagram, double now) {
    const auto frame = DecodeFrame(datagram.data);
    const bool fromPeer = peer_ && datagram.from == *peer_;
    if (!frame) {
        if (fromPeer) {
            ++dropped_.malformed;
        } else {
            ++dropped_.strangers;
        }
        return;
    }
    if (const auto* sealed = As<Sealed>(*frame)) {
        if (fromPeer && opener_) {
            OnSealed(*sealed, now);
        } else {
            ++dropped_.strangers;
        }
        return;
    }
    if (link_ == Link::Ended) {
        return;
    }
    if (role_ == Role::Host) {
        OnHostFrame(datagram.from, *frame, now);
    } else if (fromPeer) {
        OnJoinFrame(*frame, now);
    } else {
        ++dropped_.strangers;
    }
}

void Session::OnHostFrame(const Endpoint& from, const Frame& frame, double now) {
    const auto epoch = static_cast<std::uint64_t>(std::floor(now / settings_.cookieEpoch));
    if (const auto* knock = As<Knock>(frame)) {
        // Stateless: the answer is made from the address and the secret, and nothing is kept.
        SendFrame(from, Cookie{knock->token, epoch, CookieOf(secret_, from, epoch), salt_});
    } else if (const auto* proof = As<Proof>(frame)) {
        const bool fresh = proof->epoch == epoch || proof->epoch + 1 == epoch;
        const Tag expected = CookieOf(secret_, from, proof->epoch);
        if (!fresh || sodium_memcmp(expected.data(), proof->cookie.data(), expected.size()) != 0) {
            ++dropped_.strangers; // not a cookie of ours for that address, or an old one
            return;
        }
        if (stretch_) {
            // Kept rather than dropped: the joiner's next sending of it is a fifth of a second off.
            if (held_.size() < kHeldProofs || held_.contains(from)) {
                held_[from] = *proof;
            }
            return;
        }
        OnProof(from, *proof, now);
    } else {
        ++dropped_.strangers;
    }
}

void Session::OnProof(const Endpoint& from, const Proof& proof, double now) {
    const Nonce transcript = Transcript(proof.epoch, proof.cookie, proof.nonce);
    if (peer_ && *peer_ == from && transcript == transcript_) {
        SendFrame(from, again_); // our Welcome was lost: the same again
        return;
    }
    if (const auto last = lastWrong_.find(from.ip);
        last != lastWrong_.end() && last->second == transcript) {
        // The same wrong proof, sent again.
        SendFrame(from, Reject{RejectReason::WrongCode, EchoOf(transcript)});
        return;
    }
    if (!AttemptsLeft(from.ip, now)) {
        SendFrame(from, Reject{RejectReason::TooManyAttempts, EchoOf(transcript)});
        return;
    }
    if (!Same(Proved(codeKey_, "join", transcript), proof.proof)) {
        ++wrongCodes_;
        if (wrong_.size() >= kRememberedAddresses && !wrong_.contains(from.ip)) {
            const auto oldest =
                std::min_element(wrong_.begin(), wrong_.end(), [](const auto& a, const auto& b) {
                    return a.second.last < b.second.last;
                });
            recent_.erase(oldest->first);
            lastWrong_.erase(oldest->first);
            wrong_.erase(oldest);
        }
        auto& a = wrong_[from.ip];
        a.ip = from.ip;
        ++a.wrong;
        a.last = now;
        recent_[from.ip].push_back(now);
        lastWrong_[from.ip] = transcript;
        SendFrame(from, Reject{RejectReason::WrongCode, EchoOf(transcript)});
        return;
    }
    if (link_ == Link::Connected) {
        SendFrame(from, Reject{RejectReason::Full, EchoOf(transcript)});
        return;
    }
    // The code is right: let this joiner in, in place of one let in that never spoke.
    peer_ = from;
    transcript_ = transcript;
    const Nonce hostNonce = RandomArray<32>();
    MakeKeys(hostNonce);
    again_ = Welcome{hostNonce, Proved(codeKey_, "welcome", transcript_, hostNonce)};
    link_ = Link::Handshake;
    since_ = now;
    lastHeard_ = now;
    SendFrame(from, again_);
    lastSent_ = now;
}

void Session::OnJoinFrame(const Frame& frame, double now) {
    if (const auto* reject = As<Reject>(frame)) {
        // In clear, so taken only as the answer to this side's proof: while the host has not
        // let it in, and carrying back what only the host saw of the proof.
        if (link_ != Link::Handshake || !Same(reject->echo, EchoOf(transcript_))) {
            ++dropped_.malformed;
            return;
        }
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
    if (const auto* cookie = As<Cookie>(frame)) {
        if (link_ != Link::Connecting) {
            return; // a copy of the cookie already answered
        }
        if (!Same(cookie->token, token_)) {
            ++dropped_.malformed; // not an answer to this side's knock
            return;
        }
        salt_ = cookie->salt;
        joinNonce_ = RandomArray<32>();
        transcript_ = Transcript(cookie->epoch, cookie->cookie, joinNonce_);
        // All of the proof but what needs the key, which goes in once it is made.
        again_ = Proof{cookie->epoch, cookie->cookie, joinNonce_, {}};
        link_ = Link::Handshake;
        since_ = now;
        StretchCode(now);
        return;
    }
    if (const auto* welcome = As<Welcome>(frame)) {
        if (link_ != Link::Handshake) {
            return; // a copy of the Welcome already taken
        }
        if (!haveCodeKey_ ||
            !Same(Proved(codeKey_, "welcome", transcript_, welcome->nonce), welcome->proof)) {
            ++dropped_.altered; // not from anyone with the code
            return;
        }
        MakeKeys(welcome->nonce);
        link_ = Link::Connected;
        since_ = now;
        lastHeard_ = now;
        // The first sealed word tells the host this side holds the keys.
        Transmit(now);
        return;
    }
    ++dropped_.malformed;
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
    auto& plain = std::get<Bytes>(opened);
    const auto bundle = DecodeBundle(plain);
    sodium_memzero(plain.data(), plain.size());
    if (!bundle || bundle->ack > nextOut_ || bundle->first > nextIn_) {
        ++dropped_.malformed; // authentic but broken: the peer is faulty, not an attacker
        return;
    }
    lastHeard_ = now;
    if (role_ == Role::Host && link_ == Link::Handshake) {
        link_ = Link::Connected;
        since_ = now;
    }
    if (bundle->ack > acked_) {
        acked_ = bundle->ack;
        while (!unacked_.empty() && unacked_.front().first < acked_) {
            unacked_.pop_front();
        }
    }
    for (std::size_t i = 0; i < bundle->messages.size(); ++i) {
        const std::uint64_t number = bundle->first + i;
        if (number != nextIn_) {
            continue; // had it already
        }
        ++nextIn_;
        ackOwed_ = true;
        const Message& message = bundle->messages[i];
        if (link_ == Link::Ended) {
            continue;
        }
        inbox_.push_back(message);
        if (const auto* leave = std::get_if<Leave>(&message)) {
            // Acknowledged at once, and again while lingering should the peer send it again.
            peerLeft_ = true;
            End(leave->reason == LeaveReason::Left       ? Ending::PeerLeft
                : leave->reason == LeaveReason::Mismatch ? Ending::Mismatch
                : leave->reason == LeaveReason::Claimed  ? Ending::PeerClaimed
                                                         : Ending::NoReveal);
        }
    }
    if (!bundle->messages.empty()) {
        ackOwed_ = true; // copies too: the acknowledgement of the first may have been lost
    }
}

} // namespace online
