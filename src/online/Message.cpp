/*
 * Turns frames, messages and bundles into bytes and back. Messages are packed into a bundle behind
 * a length byte each, and a bundle's bytes are what a Sealed frame's box holds once encrypted.
 * Writer appends fields without names or padding, so each decoder must read them in exactly the
 * order its encoder wrote them. Reader remembers a failed read, which lets the decoders read all
 * fields first and check once at the end.
 */
#include "online/Message.hpp"

#include "rules/Hands.hpp"

#include <algorithm>

namespace online {

namespace {

// These numbers travel as byte 1 of a frame, so changing one breaks peers that speak the same
// protocol version.
enum class FrameKind : std::uint8_t {
    Knock = 1,
    Cookie = 2,
    Proof = 3,
    Welcome = 4,
    Reject = 5,
    Sealed = 6,
};
// The first byte of a message. The numbers may overlap those of FrameKind, as 4 does, because a
// message is decoded only from inside a bundle.
enum class MessageType : std::uint8_t {
    Commit = 4,
    Reveal = 5,
    Ready = 6,
    Leave = 7,
};

class Writer {
public:
    void U8(std::uint8_t v) { out.push_back(v); }
    // Most significant byte first: 0x01020304 goes out as 01 02 03 04.
    void U32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    void U64(std::uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    // No length is written: the reader knows N from the type it asks for.
    template <std::size_t N> void Raw(const std::array<std::uint8_t, N>& a) {
        out.insert(out.end(), a.begin(), a.end());
    }
    // No length here either, so the caller writes one first, as EncodeBundle does, or puts these
    // bytes last, as Sealed does.
    void Raw(const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
    Bytes out;
};

// Reads a body that must be consumed exactly; any short read marks the whole input bad.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    bool ok() const { return ok_; }
    // False after a failed read even when no bytes are left, so this one test refuses both short
    // and overlong input.
    bool AtEnd() const { return ok_ && at_ == in_.size(); }
    std::size_t left() const { return in_.size() - at_; }
    // Take has already moved past the byte, hence the step back. The zero of a failed read looks
    // like a real one, so callers must consult ok() or AtEnd().
    std::uint8_t U8() { return Take(1) ? in_[at_ - 1] : 0; }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        if (Take(4)) {
            for (std::size_t i = at_ - 4; i < at_; ++i) {
                v = (v << 8) | in_[i];
            }
        }
        return v;
    }
    std::uint64_t U64() {
        std::uint64_t v = 0;
        if (Take(8)) {
            for (std::size_t i = at_ - 8; i < at_; ++i) {
                v = (v << 8) | in_[i];
            }
        }
        return v;
    }
    template <std::size_t N> std::array<std::uint8_t, N> Raw() {
        std::array<std::uint8_t, N> a{};
        if (Take(N)) {
            std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(at_ - N), N, a.begin());
        }
        return a;
    }
    // The count may come straight from the input; Take refuses it before anything is copied if
    // fewer bytes are left.
    Bytes Some(std::size_t n) {
        if (!Take(n)) {
            return {};
        }
        Bytes some(in_.begin() + static_cast<std::ptrdiff_t>(at_ - n),
                   in_.begin() + static_cast<std::ptrdiff_t>(at_));
        return some;
    }
    // Cannot fail and leaves the reader at its end, so a limit on the length has to be checked
    // beforehand.
    Bytes Rest() {
        Bytes b(in_.begin() + static_cast<std::ptrdiff_t>(at_), in_.end());
        at_ = in_.size();
        return b;
    }

private:
    // Compares with what is left instead of adding to at_, so a large n cannot wrap. at_ never
    // passes the size, which keeps the subtraction from going below zero. A failure sticks: later,
    // smaller reads fail too, instead of picking up bytes that belong to another field.
    bool Take(std::size_t n) {
        if (!ok_ || in_.size() - at_ < n) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The check of a frame sent in clear: not against a forger (the proofs of the code are that),
// against a bit flipped on the way, which would otherwise pass for a wrong code.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is folded in only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Joins lambdas into one callable for std::visit, which picks by the alternative's type. An
// alternative added to a variant without a lambda here fails to compile.
template <class... F> struct Overload : F... { using F::operator()...; };
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

// Sizes are not checked here: a sealed box must hold kTagBytes to kMaxBox bytes, or DecodeFrame
// refuses the frame.
Bytes EncodeFrame(const Frame& frame) {
    Writer w;
    w.U8(kProtocolVersion);
    const auto kind = [&](FrameKind k) { w.U8(static_cast<std::uint8_t>(k)); };
    std::visit(Overload{
                   [&](const Knock& k) {
                       kind(FrameKind::Knock);
                       w.Raw(k.token);
                       // Version, kind and token make 18 bytes; zeros fill up to 60, and the
                       // checksum's 4 complete the 64.
                       w.out.resize(kKnockBytes - 4, 0);
                   },
                   [&](const Cookie& c) {
                       kind(FrameKind::Cookie);
                       w.Raw(c.token);
                       w.U64(c.epoch);
                       w.Raw(c.cookie);
                       w.Raw(c.salt);
                   },
                   [&](const Proof& p) {
                       kind(FrameKind::Proof);
                       w.U64(p.epoch);
                       w.Raw(p.cookie);
                       w.Raw(p.nonce);
                       w.Raw(p.proof);
                   },
                   [&](const Welcome& c) {
                       kind(FrameKind::Welcome);
                       w.Raw(c.nonce);
                       w.Raw(c.proof);
                   },
                   [&](const Reject& r) {
                       kind(FrameKind::Reject);
                       w.U8(static_cast<std::uint8_t>(r.reason));
                       w.Raw(r.echo);
                   },
                   [&](const Sealed& s) {
                       kind(FrameKind::Sealed);
                       w.U64(s.counter);
                       w.Raw(s.box);
                   },
               },
               frame);
    // A sealed box carries its own authentication tag, which already shows up any change.
    if (!std::holds_alternative<Sealed>(frame)) {
        w.U32(Crc32(w.out));
    }
    // out is a member, not a local, so a plain return would copy it.
    return std::move(w.out);
}

std::optional<Frame> DecodeFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxFrame || bytes.size() < 2) {
        return std::nullopt;
    }
    // The kind has to be looked at before the checksum, because it decides whether there is one.
    if (bytes[1] != static_cast<std::uint8_t>(FrameKind::Sealed)) {
        // Version, kind and checksum need 6 bytes; fewer would leave no room for a header before
        // the last 4.
        if (bytes.size() < 6) {
            return std::nullopt;
        }
        const auto body = bytes.first(bytes.size() - 4);
        Reader check(bytes.last(4));
        if (check.U32() != Crc32(body)) {
            return std::nullopt;
        }
        // From here on the checksum is cut off, so that the end of bytes is the end of the fields.
        bytes = body;
    }
    Reader r(bytes);
    if (r.U8() != kProtocolVersion || !r.ok()) {
        return std::nullopt;
    }
    // The enum has a fixed underlying type, so any byte may be cast to it; unlisted values end in
    // the default case.
    const auto kind = static_cast<FrameKind>(r.U8());
    std::optional<Frame> frame;
    switch (kind) {
    case FrameKind::Knock: {
        // A knock of 64 bytes is 60 here without its checksum. Holding it to that length keeps it
        // longer than the cookie frame it asks for, which takes 2 + 16 + 8 + 16 + 16 + 4 = 62.
        if (bytes.size() != kKnockBytes - 4) {
            return std::nullopt;
        }
        Knock k;
        k.token = r.Raw<16>();
        for (const std::uint8_t b : r.Rest()) {
            if (b != 0) {
                return std::nullopt;
            }
        }
        frame = k;
        break;
    }
    case FrameKind::Cookie: {
        Cookie c;
        c.token = r.Raw<16>();
        c.epoch = r.U64();
        c.cookie = r.Raw<16>();
        c.salt = r.Raw<16>();
        frame = c;
        break;
    }
    case FrameKind::Proof: {
        Proof p;
        p.epoch = r.U64();
        p.cookie = r.Raw<16>();
        p.nonce = r.Raw<32>();
        p.proof = r.Raw<32>();
        frame = p;
        break;
    }
    case FrameKind::Welcome: {
        Welcome c;
        c.nonce = r.Raw<32>();
        c.proof = r.Raw<32>();
        frame = c;
        break;
    }
    case FrameKind::Reject: {
        const std::uint8_t reason = r.U8();
        // Checked before the cast, so that no Reject holds a value outside its enum; a new
        // RejectReason needs this range widened.
        if (reason < 1 || reason > 3) {
            return std::nullopt;
        }
        frame = Reject{static_cast<RejectReason>(reason), r.Raw<16>()};
        break;
    }
    case FrameKind::Sealed: {
        Sealed s;
        s.counter = r.U64();
        // Rest() takes whatever is there, so the size is settled first. The least is a bare tag,
        // the most 512 - 10 = 502 bytes.
        if (!r.ok() || r.left() < kTagBytes || r.left() > kMaxBox) {
            return std::nullopt;
        }
        s.box = r.Rest();
        frame = std::move(s);
        break;
    }
    default:
        return std::nullopt;
    }
    // Refuses fields cut short and bytes left over, for all kinds at once; zeros filled in by
    // failed reads above are dropped here.
    if (!r.AtEnd()) {
        return std::nullopt;
    }
    return frame;
}

Bytes EncodeMessage(const Message& message) {
    Writer w;
    std::visit(Overload{
                   [&](const Commit& c) {
                       w.U8(static_cast<std::uint8_t>(MessageType::Commit));
                       w.U32(c.round);
                       w.Raw(c.digest);
                   },
                   [&](const Reveal& v) {
                       w.U8(static_cast<std::uint8_t>(MessageType::Reveal));
                       w.U32(v.round);
                       // One byte is enough for a choice of 1 to 3, though the field is wider.
                       w.U8(static_cast<std::uint8_t>(v.choice));
                       w.Raw(v.nonce);
                   },
                   [&](const Ready& y) {
                       w.U8(static_cast<std::uint8_t>(MessageType::Ready));
                       w.U32(y.round);
                   },
                   [&](const Leave& l) {
                       w.U8(static_cast<std::uint8_t>(MessageType::Leave));
                       w.U8(static_cast<std::uint8_t>(l.reason));
                   },
               },
               message);
    return std::move(w.out);
}

std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    const auto type = static_cast<MessageType>(r.U8());
    if (!r.ok()) {
        return std::nullopt;
    }
    std::optional<Message> message;
    switch (type) {
    case MessageType::Commit: {
        Commit c;
        c.round = r.U32();
        c.digest = r.Raw<32>();
        message = c;
        break;
    }
    case MessageType::Reveal: {
        Reveal v;
        v.round = r.U32();
        v.choice = r.U8();
        v.nonce = r.Raw<32>();
        // Only a hand can be revealed; anything else could never match a fair commitment.
        if (!rules::IsHand(v.choice)) {
            return std::nullopt;
        }
        message = v;
        break;
    }
    case MessageType::Ready:
        message = Ready{r.U32()};
        break;
    case MessageType::Leave: {
        const std::uint8_t reason = r.U8();
        // The values of LeaveReason; a new one must be let through here too.
        if (reason < 1 || reason > 4) {
            return std::nullopt;
        }
        message = Leave{static_cast<LeaveReason>(reason)};
        break;
    }
    default:
        return std::nullopt;
    }
    if (!r.AtEnd()) {
        return std::nullopt;
    }
    return message;
}

// The caller keeps to kMaxBundle messages, since DecodeBundle refuses more. Eight of the longest
// take 16 + 8 * 39 = 328 bytes, which with the tag still fits in kMaxBox.
Bytes EncodeBundle(const Bundle& bundle) {
    Writer w;
    w.U64(bundle.ack);
    w.U64(bundle.first);
    for (const Message& m : bundle.messages) {
        const Bytes one = EncodeMessage(m);
        // One byte holds the length: the longest message, a Reveal, has 1 + 4 + 1 + 32 = 38 bytes.
        w.U8(static_cast<std::uint8_t>(one.size()));
        w.Raw(one);
    }
    return std::move(w.out);
}

std::optional<Bundle> DecodeBundle(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    Bundle bundle;
    bundle.ack = r.U64();
    bundle.first = r.U64();
    // A keep-alive ends after its 16 bytes of numbers and skips the loop.
    while (r.ok() && !r.AtEnd()) {
        const Bytes one = r.Some(r.U8());
        auto message = DecodeMessage(one);
        // A length of zero is refused as well, since an empty message does not decode. The count
        // is tested before adding, so the eighth message passes and a ninth does not.
        if (!r.ok() || !message || bundle.messages.size() == kMaxBundle) {
            return std::nullopt;
        }
        bundle.messages.push_back(*message);
    }
    // Input too short for ack and first skips the loop and is refused here.
    if (!r.AtEnd()) {
        return std::nullopt;
    }
    return bundle;
}

} // namespace online
