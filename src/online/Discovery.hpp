#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace online {

// The UDP port a host announces its match on, to every computer of its network.
inline constexpr std::uint16_t kDiscoveryPort = 47801;

// The announcement, 10 bytes: "RPSDUEL", a version byte (1) and the match's UDP port (big
// endian). Its sender's address is the datagram's own. It tells nothing that a look at the
// host's UDP port would not: that a match is hosted there, and on which port. The join code is
// drawn at random and never leaves the host's screen, so nothing in it or derived from it
// travels, and a guesser learns nothing that narrows its guesses.
using Announcement = std::array<std::uint8_t, 10>;
Announcement MakeAnnouncement(std::uint16_t matchPort);
// The match's port, or nothing when the datagram is not an announcement.
std::optional<std::uint16_t> ReadAnnouncement(std::span<const std::uint8_t> datagram);

// The host's side: broadcasts the announcement on every IPv4 network this computer is on, once
// a second, while it waits for a player. Sends nothing when LocalOnly.
class Announcer {
public:
    explicit Announcer(std::uint16_t matchPort, std::uint16_t discoveryPort = kDiscoveryPort);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Sends when a second has passed since the last announcement (now: seconds, steady clock).
    void Tick(double now);

private:
    int socket_ = -1;
    std::uint16_t discoveryPort_ = kDiscoveryPort;
    Announcement announcement_{};
    double last_ = -1e9;
};

// A match heard on this network.
struct FoundMatch {
    std::string ip;
    std::uint16_t port = 0;
    double heardAt = 0;
    int heard = 1; // announcements heard from it, up to kTrusted
    // What a player types to join it: "ip:port".
    std::string Address() const;
};

// The joiner's side: listens for announcements (it sends nothing) and keeps the matches heard in
// the last few seconds, in the order first heard. A forged announcement can at worst list an
// address where no match with the player's code is: the join there fails as any wrong address.
class MatchFinder {
public:
    explicit MatchFinder(std::uint16_t discoveryPort = kDiscoveryPort);
    ~MatchFinder();
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // Whether it could listen (the port may be taken by something else).
    bool listening() const { return socket_ >= 0; }
    // The port it listens on (the one the system picked when given 0); 0 when not listening.
    std::uint16_t port() const { return port_; }
    // Reads what arrived and forgets matches not heard for a while (now: seconds, steady clock).
    void Poll(double now);
    const std::vector<FoundMatch>& matches() const { return matches_; }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::vector<FoundMatch> matches_;
};

} // namespace online
