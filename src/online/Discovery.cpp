#include "online/Discovery.hpp"

#include "online/LocalOnly.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace online {

namespace {

constexpr std::uint8_t kMagic[] = {'R', 'P', 'S', 'D', 'U', 'E', 'L'};
constexpr std::uint8_t kVersion = 1;
constexpr double kAnnounceEvery = 1.0;
// A match not heard for this long has gone (three announcements missed, and a little more).
constexpr double kForgetAfter = 3.5;
// Room enough for every match one network plays at once. A flood of forged announcements, each
// from a made-up address heard once, pushes out only others heard once: a host that announced
// itself again and again stays on the list.
constexpr std::size_t kMostMatches = 8;
constexpr int kTrusted = 3;
// At most this many datagrams are read in one frame, so that a flood never stalls it.
constexpr int kReadsPerPoll = 64;

int OpenUdp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return fd;
}

} // namespace

Announcement MakeAnnouncement(std::uint16_t matchPort) {
    Announcement a{};
    std::memcpy(a.data(), kMagic, sizeof kMagic);
    a[7] = kVersion;
    a[8] = static_cast<std::uint8_t>(matchPort >> 8);
    a[9] = static_cast<std::uint8_t>(matchPort & 0xff);
    return a;
}

std::optional<std::uint16_t> ReadAnnouncement(std::span<const std::uint8_t> datagram) {
    if (datagram.size() != Announcement{}.size() ||
        std::memcmp(datagram.data(), kMagic, sizeof kMagic) != 0 || datagram[7] != kVersion) {
        return std::nullopt;
    }
    const auto port = static_cast<std::uint16_t>(datagram[8] << 8 | datagram[9]);
    if (port == 0) {
        return std::nullopt;
    }
    return port;
}

Announcer::Announcer(std::uint16_t matchPort, std::uint16_t discoveryPort)
    : discoveryPort_(discoveryPort), announcement_(MakeAnnouncement(matchPort)) {
    if (LocalOnly()) {
        return;
    }
    socket_ = OpenUdp();
    const int on = 1;
    if (socket_ >= 0 && ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

Announcer::~Announcer() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

void Announcer::Tick(double now) {
    if (socket_ < 0 || now - last_ < kAnnounceEvery) {
        return;
    }
    last_ = now;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return;
    }
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET ||
            i->ifa_netmask == nullptr || (i->ifa_flags & IFF_UP) == 0 ||
            (i->ifa_flags & IFF_BROADCAST) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        // The network's broadcast address from its own address and mask: an address added
        // without one ("ip addr add" without "brd") reports none.
        sockaddr_in to{};
        std::memcpy(&to, i->ifa_addr, sizeof to);
        sockaddr_in mask{};
        std::memcpy(&mask, i->ifa_netmask, sizeof mask);
        to.sin_addr.s_addr |= ~mask.sin_addr.s_addr;
        to.sin_port = htons(discoveryPort_);
        // A network that refuses it (no route, a full queue) hears the next one.
        ::sendto(socket_, announcement_.data(), announcement_.size(), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ::freeifaddrs(list);
}

std::string FoundMatch::Address() const {
    return ip + ":" + std::to_string(port);
}

MatchFinder::MatchFinder(std::uint16_t discoveryPort) {
    socket_ = OpenUdp();
    if (socket_ < 0) {
        return;
    }
    // Every game on this computer that looks for matches hears each broadcast.
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(discoveryPort);
    socklen_t length = sizeof any;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
        ::close(socket_);
        socket_ = -1;
        return;
    }
    port_ = ntohs(any.sin_port);
}

MatchFinder::~MatchFinder() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

void MatchFinder::Poll(double now) {
    for (int n = 0; socket_ >= 0 && n < kReadsPerPoll; ++n) {
        std::uint8_t buffer[64];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) {
            break;
        }
        const auto port = ReadAnnouncement({buffer, static_cast<std::size_t>(got)});
        if (!port) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        // In place, so that the list does not reorder under the player's finger.
        const auto same = std::find_if(matches_.begin(), matches_.end(), [&](const FoundMatch& m) {
            return m.ip == text && m.port == *port;
        });
        if (same != matches_.end()) {
            same->heardAt = now;
            same->heard = std::min(same->heard + 1, kTrusted);
            continue;
        }
        if (matches_.size() >= kMostMatches) {
            matches_.erase(std::min_element(
                matches_.begin(), matches_.end(), [](const FoundMatch& a, const FoundMatch& b) {
                    return a.heard != b.heard ? a.heard < b.heard : a.heardAt < b.heardAt;
                }));
        }
        matches_.push_back(FoundMatch{text, *port, now});
    }
    std::erase_if(matches_, [&](const FoundMatch& m) { return now - m.heardAt > kForgetAfter; });
}

} // namespace online
