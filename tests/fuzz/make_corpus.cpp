// Writes the seed corpora under tests/fuzz/corpus/: statistics files made by the writer, with
// odd values and with the damage a disk or an editor can do, solo histories made by the writer
// and damaged, preferences files made by the writer, and the online duel's frames, messages and
// handshakes. Run from the fuzz build: make_corpus tests/fuzz/corpus
#include "computer/SoloHistory.hpp"
#include "online/Crypto.hpp"
#include "online/Message.hpp"
#include "platform/Preferences.hpp"
#include "stats/PlayerData.hpp"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Replaces any file already under that name. The directory must exist beforehand, since an
// ofstream creates none. Binary mode keeps line-feed bytes in the data as they are on platforms
// that would translate them.
void Save(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void Save(const std::filesystem::path& file, const std::string& text) {
    Save(file, Bytes(text.begin(), text.end()));
}

// Takes its own copy, so the caller's bytes stay whole for the next variant. The size must be
// below the current length: resize would otherwise pad with zero bytes instead of cutting.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Every frame and message kind, and handshakes: a host that hears a knock and a proof with a
// forged cookie, a joiner that hears a cookie, a Welcome and a running match's frames.
void WriteOnlineSeeds(const std::filesystem::path& root) {
    using namespace online;
    const auto messages = root / "fuzz_online_message";
    const auto handshakes = root / "fuzz_online_handshake";
    std::filesystem::create_directories(messages);
    std::filesystem::create_directories(handshakes);
    Key key{};
    Sealer sealer(key);
    const std::vector<Message> all = {Commit{1, {}}, Reveal{1, 3, {}}, Ready{1},
                                      Leave{LeaveReason::Mismatch}};
    // Numbers the files. It goes up only in the last Save of the loop, so message-0, bundle-0 and
    // sealed-0 hold the same message at three depths: bare, in a bundle, and sealed in a frame.
    int n = 0;
    for (const Message& m : all) {
        Save(messages / ("message-" + std::to_string(n)), EncodeMessage(m));
        const Bytes bundle = EncodeBundle(Bundle{0, 0, {m}});
        Save(messages / ("bundle-" + std::to_string(n)), bundle);
        Save(messages / ("sealed-" + std::to_string(n++)), EncodeFrame(sealer.Seal(bundle)));
    }
    Save(messages / "knock", EncodeFrame(Knock{}));
    Save(messages / "cookie", EncodeFrame(Cookie{}));
    Save(messages / "proof", EncodeFrame(Proof{}));
    Save(messages / "welcome", EncodeFrame(Welcome{}));
    Save(messages / "reject", EncodeFrame(Reject{RejectReason::Full}));
    // Each datagram: who sends it (0 the peer, 1 a stranger), its length, its bytes.
    auto datagrams = [](std::uint8_t first, const std::vector<Bytes>& list) {
        // The first byte goes out as given, then each datagram as sender, length and bytes: two
        // frames of 5 and 9 bytes after a 3 become 3, 0, 5, five bytes, 0, 9, nine bytes. Every
        // sender here is 0, the peer. The length has one byte, so a datagram must not exceed 255
        // bytes.
        Bytes out{first};
        for (const Bytes& d : list) {
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(d.size()));
            out.insert(out.end(), d.begin(), d.end());
        }
        return out;
    };
    Save(handshakes / "host-knock-proof",
         datagrams(3, {EncodeFrame(Knock{}), EncodeFrame(Proof{})}));
    // A new sealer on the same key, so the match frame below is the first one it seals, instead of
    // following the bundles sealed in the loop above.
    Sealer host(key);
    Save(handshakes / "joiner-cookie-welcome",
         datagrams(2, {EncodeFrame(Cookie{}), EncodeFrame(Welcome{}),
                       EncodeFrame(host.Seal(EncodeBundle(Bundle{0, 0, {Commit{1, {}}}}))),
                       EncodeFrame(Reject{})}));
    Save(handshakes / "joiner-rejected", datagrams(0, {EncodeFrame(Reject{RejectReason::Full})}));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_corpus CORPUS_DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto stats = root / "fuzz_player_data";
    const auto prefs = root / "fuzz_preferences";
    const auto history = root / "fuzz_solo_history";
    // Directories come before any Save into them. Existing ones are left as they are, so a second
    // run overwrites the seeds of the same name and keeps other files.
    std::filesystem::create_directories(stats);
    std::filesystem::create_directories(prefs);
    std::filesystem::create_directories(history);

    rps::SoloHistory rounds;
    for (int i = 0; i < 40; ++i) {
        const int player = 1 + i % 3;
        const int computer = 1 + i * 7 % 3;
        // OutcomeOf supplies the outcome, so each stored round agrees with its hands. The flag is
        // false for i = 0, 4, ... 36, ten of the 40 rounds, and true for the other thirty.
        rounds.Add({player, computer, rps::OutcomeOf(player, computer)}, i % 4 != 0);
    }
    const Bytes playedHistory = rps::WriteSoloHistory(rounds);
    Save(history / "empty-history.dat", rps::WriteSoloHistory({}));
    Save(history / "played.dat", playedHistory);
    Save(history / "cut-in-a-round.dat", Cut(playedHistory, 60));
    Bytes wrongOutcome = playedHistory;
    // Changes one byte and leaves the rest as written. This offset, like the cut at 60, is a
    // position in what WriteSoloHistory puts out and has to move if that layout changes.
    wrongOutcome[17] = 1;
    Save(history / "wrong-outcome.dat", wrongOutcome);
    // Adds kKept rounds to the 40 already added, so that the seed tries the limit:
    // fuzz_solo_history aborts on a history that holds more than kKept.
    for (std::size_t i = 0; i < rps::SoloHistory::kKept; ++i) {
        rounds.Add({3, 1, rps::OutcomeOf(3, 1)}, true);
    }
    // Set after the last Add, so that no Add can alter it before the history is written.
    rounds.trustWins = 2.5f;
    Save(history / "full-history.dat", rps::WriteSoloHistory(rounds));

    const Bytes zeros = rps::WritePlayerData({});
    rps::PlayerData played;
    played.soloGameWins = 3;
    played.soloRoundWins = 7;
    played.soloGameLosses = 2;
    // The counts add up, 3 + 0 + 13 = 16. The shares are 18.75 and 81.25 percent, given to one
    // decimal as 18.7 and 81.3, which still make 100.
    played.rockCount = 3;
    played.paperCount = 0;
    played.scissorsCount = 13;
    played.totalCount = 16;
    played.rockPercent = 18.7;
    // Equal to 0 in a comparison but with the sign bit set, so only a check of the bits notices if
    // it is lost.
    played.paperPercent = -0.0;
    played.scissorsPercent = 81.3;
    rps::PlayerData odd;
    odd.soloGameWins = std::numeric_limits<float>::quiet_NaN();
    odd.soloRoundWins = std::bit_cast<float>(0xFFC01234u); // NaN with sign and payload
    odd.soloGameLosses = -std::numeric_limits<float>::infinity();
    odd.soloRoundLosses = std::numeric_limits<float>::denorm_min();
    odd.playerOneGameWins = -1;
    odd.duoRoundDraws = std::numeric_limits<float>::max();
    // One more than 2 to the 24th, which a float cannot hold: the literal itself rounds to
    // 16777216.
    odd.totalCount = 16777217.0f;
    odd.rockPercent = std::bit_cast<double>(0x7FF0000000000001ull); // signalling NaN
    odd.paperPercent = -std::numeric_limits<double>::denorm_min();
    const Bytes good = rps::WritePlayerData(played);

    Save(stats / "zeros.dat", zeros);
    Save(stats / "played.dat", good);
    Save(stats / "odd-values.dat", rps::WritePlayerData(odd));
    Save(stats / "empty.dat", Bytes{});
    Save(stats / "cut-in-names.dat", Cut(good, 200));
    Save(stats / "cut-before-end.dat", Cut(good, 463));
    // Each damaged file starts from a fresh copy of the good one and so carries a single kind of
    // damage. The offsets 53, 59 and 352 and the cut lengths follow the writer's layout, member
    // names included, and must be adjusted with it.
    Bytes otherClass = good;
    otherClass[53] = 'b'; // "PlayerDatb"
    Save(stats / "other-class.dat", otherClass);
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'\n', 'x', 'y'});
    Save(stats / "trailing-garbage.dat", trailing);
    Bytes doubleCount = good;
    doubleCount[352] = 6; // soloGameWins declared a Double
    Save(stats / "wrong-type.dat", doubleCount);
    Bytes unknownMember = good;
    unknownMember[59] = 'S'; // "SoloGameWins"
    Save(stats / "unknown-member.dat", unknownMember);

    Save(prefs / "volumes.json",
         platform::WritePreferences(
             {{"MasterVolume", 0}, {"SFXVolume", -80}, {"MusicVolume", -80}}));
    // JSON has no number for NaN or infinity, yet fuzz_preferences demands that every value come
    // back with the same bits, so these seeds lead straight to the cases that need special
    // spelling.
    Save(prefs / "odd-values.json",
         platform::WritePreferences({{"MasterVolume", std::numeric_limits<float>::quiet_NaN()},
                                     {"SFXVolume", -std::numeric_limits<float>::infinity()},
                                     {"MusicVolume", -0.0f},
                                     {"fullscreen", std::numeric_limits<float>::denorm_min()},
                                     {"", 1e30f}}));
    // From here the text is written by hand, to reach input the writer need not produce: an object
    // without members, a text that stops after a number, an array, and a string where a number
    // belongs.
    Save(prefs / "empty-object.json", std::string("{}"));
    Save(prefs / "cut-short.json", std::string("{\n  \"MasterVolume\": -2"));
    Save(prefs / "not-an-object.json", std::string("[0, -80, -80]"));
    Save(prefs / "text-value.json", std::string("{\"SFXVolume\": \"loud\"}"));
    // The doubled backslashes leave the escapes themselves in the file, so the parser has to
    // decode them in the name. The values add an exponent with a capital E and a plain negative
    // integer.
    Save(prefs / "escapes.json", std::string("{\"M\\u00e4ster\\n\": 1E-3, \"k\": -12}"));
    WriteOnlineSeeds(std::filesystem::path(argv[1]));
    return 0;
}
