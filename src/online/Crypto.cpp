/*
 * Builds the online duel's cryptography on libsodium: a join code is stretched into a key, SubKey
 * derives further keys from it, and Sealer and Opener encrypt and check numbered messages. Sealer
 * gives each message a fresh counter, which becomes its nonce; Opener tracks accepted counters in
 * a sliding window of bits to refuse repeats. The cookie, transcript and commitment hashes write
 * their numbers in fixed-width big-endian form, so equal values give equal bytes on every machine.
 */
#include "online/Crypto.hpp"

#include <sodium.h>
#include <stdexcept>
#include <string>

namespace online {

namespace {

// The nonce of a sealed message: its counter, big-endian, in the last eight of twelve bytes.
// Each direction has its own key, so the counters of the two never meet under one key.
std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES>
NonceOf(std::uint64_t counter) {
    std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> n{};
    for (int i = 0; i < 8; ++i) {
        // The lowest byte goes last: counter 258 puts 1 in n[10] and 2 in n[11].
        n[n.size() - 1 - static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(counter >> (8 * i));
    }
    return n;
}

// The frame's header is authenticated with its box, so the version and counter cannot be
// changed on the way either.
Bytes HeaderOf(std::uint64_t counter) {
    // Encoding a frame with an empty box yields the header alone, so sealing and opening both
    // rebuild it from the counter.
    Bytes header = EncodeFrame(Sealed{counter, {}});
    return header;
}

} // namespace

Stretch Stretch::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Stretch Stretch::Minimal() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void Wipe(Key& key) {
    // sodium_memzero is not optimized away, as an ordinary fill of memory about to be dropped
    // could be.
    sodium_memzero(key.data(), key.size());
}

void StartSodium() {
    // sodium_init returns 1 when it has already run, so repeated calls are fine and only a
    // negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptography library libsodium could not start");
    }
}

void RandomBytes(std::span<std::uint8_t> bytes) {
    StartSodium();
    randombytes_buf(bytes.data(), bytes.size());
}

// Slow and memory-hungry by design, so that each guess at a code is costly. The limits in stretch
// affect the result: both sides need the same code, salt and stretch to get the same key.
Key KeyFromCode(std::string_view code, const Salt& salt, Stretch stretch) {
    StartSodium();
    // crypto_pwhash gets the salt as a bare pointer and reads exactly this many bytes.
    static_assert(sizeof(Salt) == crypto_pwhash_SALTBYTES);
    Key key{};
    if (crypto_pwhash(key.data(), key.size(), code.data(), code.size(), salt.data(),
                      stretch.opslimit, stretch.memlimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("not enough memory to derive the key from the join code");
    }
    return key;
}

// Hashes the purpose and both nonces under codeKey, so a different purpose, challenge or joinNonce
// gives an unrelated key from the same code.
Key SubKey(const Key& codeKey, std::string_view purpose, const Nonce& challenge,
           const Nonce& joinNonce) {
    StartSodium();
    Key key{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, codeKey.data(), codeKey.size(), key.size());
    const std::string label = "rps-duel " + std::string(purpose);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(label.data()),
                              label.size() + 1); // the terminating zero keeps labels apart
    crypto_generichash_update(&state, challenge.data(), challenge.size());
    crypto_generichash_update(&state, joinNonce.data(), joinNonce.size());
    crypto_generichash_final(&state, key.data(), key.size());
    // The hash state was set up from codeKey, so it must not linger on the stack.
    sodium_memzero(&state, sizeof state);
    return key;
}

SecretKey::SecretKey() {
    StartSodium();
    // sodium_malloc places the key between guard pages and tries to lock it out of swap; such
    // memory must be released with sodium_free.
    key_ = static_cast<Key*>(sodium_malloc(sizeof(Key)));
    if (key_ == nullptr) {
        throw std::runtime_error("not enough locked memory for a key of the online duel");
    }
    // sodium_malloc fills new memory with a nonzero pattern, so the zero key has to be set
    // explicitly.
    key_->fill(0);
}

SecretKey::~SecretKey() {
    sodium_free(key_); // wipes it too
}

// Copies the bytes in, then wipes the source, so the caller's variable no longer holds the key
// afterwards.
SecretKey& SecretKey::operator=(Key&& key) {
    *key_ = key;
    online::Wipe(key);
    return *this;
}

void SecretKey::Wipe() {
    online::Wipe(*key_);
}

Sealer::~Sealer() = default;

Opener::~Opener() = default;

Sealed Sealer::Seal(std::span<const std::uint8_t> plain) {
    // Two messages under one key and nonce would break both secrecy and authentication, so sealing
    // stops rather than reuse a counter.
    if (next_ > kLastCounter) {
        throw std::length_error("every counter of this connection's key was used");
    }
    Sealed sealed;
    sealed.counter = next_++;
    // The box is the ciphertext plus a 16-byte tag, so even an empty message takes 16 bytes.
    sealed.box.resize(plain.size() + crypto_aead_chacha20poly1305_ietf_ABYTES);
    const Bytes header = HeaderOf(sealed.counter);
    const auto nonce = NonceOf(sealed.counter);
    unsigned long long length = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(sealed.box.data(), &length, plain.data(),
                                              plain.size(), header.data(), header.size(), nullptr,
                                              nonce.data(), key_.get().data());
    sealed.box.resize(static_cast<std::size_t>(length));
    return sealed;
}

std::variant<Bytes, Drop> Opener::Open(const Sealed& sealed) {
    const std::uint64_t c = sealed.counter;
    if (c > kLastCounter) {
        return Drop::Malformed; // top_ would wrap to 0 and take every counter again
    }
    // top_ is one past the highest accepted counter, and bit n of seen_ stands for counter top_ -
    // 1 - n. With top_ at 10, counter 7 gives back 2 and is looked up in bit 2.
    if (c < top_) {
        const std::uint64_t back = top_ - 1 - c;
        if (back >= kWindow) {
            return Drop::Reordered;
        }
        if ((seen_ >> back) & 1) {
            return Drop::Replayed;
        }
    }
    // A box shorter than its tag would make the size subtraction below wrap to a huge number.
    if (sealed.box.size() < crypto_aead_chacha20poly1305_ietf_ABYTES) {
        return Drop::Malformed;
    }
    Bytes plain(sealed.box.size() - crypto_aead_chacha20poly1305_ietf_ABYTES);
    const Bytes header = HeaderOf(c);
    const auto nonce = NonceOf(c);
    unsigned long long length = 0;
    // The tag covers header and box, and the nonce enters its check, so a change to any of them
    // fails here.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &length, nullptr, sealed.box.data(),
                                                  sealed.box.size(), header.data(), header.size(),
                                                  nonce.data(), key_.get().data()) != 0) {
        return Drop::Altered;
    }
    // Remembered only once authentic: a forged counter cannot shift the window.
    if (c >= top_) {
        // With top_ at 10, counter 12 shifts by 3: bit 0 marks 12, bits 1 and 2 leave 11 and 10
        // open for late arrival, and 9 moves to bit 3.
        const std::uint64_t shift = c + 1 - top_;
        seen_ = shift >= kWindow ? 0 : seen_ << shift;
        seen_ |= 1;
        top_ = c + 1;
    } else {
        // A late message fills its own gap in the window; top_ stays put.
        seen_ |= std::uint64_t{1} << (top_ - 1 - c);
    }
    plain.resize(static_cast<std::size_t>(length));
    return plain;
}

// A keyed hash of address, port and epoch (4 + 2 + 8 bytes). Whoever holds the secret can
// recompute it from those values instead of storing it.
Tag CookieOf(const Key& secret, const Endpoint& address, std::uint64_t epoch) {
    StartSodium();
    std::array<std::uint8_t, 14> input{};
    for (int i = 0; i < 4; ++i) {
        input[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(address.ip >> (24 - 8 * i));
    }
    input[4] = static_cast<std::uint8_t>(address.port >> 8);
    input[5] = static_cast<std::uint8_t>(address.port);
    for (int i = 0; i < 8; ++i) {
        input[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(epoch >> (56 - 8 * i));
    }
    Tag tag{};
    crypto_generichash(tag.data(), tag.size(), input.data(), input.size(), secret.data(),
                       secret.size());
    return tag;
}

// Needs no key: it condenses the three values into one Nonce, the type SubKey takes as its
// challenge. Each part has a fixed length, so their boundaries cannot be confused.
Nonce Transcript(std::uint64_t epoch, const Tag& cookie, const Nonce& joinNonce) {
    StartSodium();
    Nonce out{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, out.size());
    std::array<std::uint8_t, 8> e{};
    for (int i = 0; i < 8; ++i) {
        e[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(epoch >> (56 - 8 * i));
    }
    crypto_generichash_update(&state, e.data(), e.size());
    crypto_generichash_update(&state, cookie.data(), cookie.size());
    crypto_generichash_update(&state, joinNonce.data(), joinNonce.size());
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

// Binds a choice to its side and round, so a digest does not fit another turn. The nonce hides the
// choice: without it, someone holding commitKey could hash the few possible hands and compare.
Digest CommitDigest(const Key& commitKey, Side side, std::uint32_t round, std::int32_t choice,
                    const Nonce& nonce) {
    StartSodium();
    std::array<std::uint8_t, 6 + sizeof(Nonce)> input{};
    input[0] = static_cast<std::uint8_t>(side);
    for (std::size_t i = 0; i < 4; ++i) {
        input[1 + i] = static_cast<std::uint8_t>(round >> (24 - 8 * i));
    }
    input[5] = static_cast<std::uint8_t>(choice);
    std::copy(nonce.begin(), nonce.end(), input.begin() + 6);
    Digest digest{};
    crypto_generichash(digest.data(), digest.size(), input.data(), input.size(), commitKey.data(),
                       commitKey.size());
    return digest;
}

} // namespace online
