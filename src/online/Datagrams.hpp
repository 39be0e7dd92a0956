#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace online {

// An IPv4 address and a UDP port, in host byte order.
struct Endpoint {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
    auto operator<=>(const Endpoint&) const = default;
    // "a.b.c.d:port".
    std::string Text() const;
    // "a.b.c.d".
    std::string IpText() const;
};

// One datagram and where it came from.
struct Datagram {
    Endpoint from;
    std::vector<std::uint8_t> data;
};

// Datagrams to and from anyone, as UDP carries them: lost, late, twice or altered, and from
// whoever writes the sender's address. The session makes a reliable, authenticated channel of
// them; its tests run over datagrams in memory.
class Datagrams {
public:
    virtual ~Datagrams() = default;
    // The next datagram, waiting at most waitMs milliseconds for one.
    virtual std::optional<Datagram> Receive(int waitMs) = 0;
    virtual void SendTo(const Endpoint& to, std::span<const std::uint8_t> data) = 0;
};

} // namespace online
