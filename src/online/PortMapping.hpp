#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace online {

// What the router said about forwarding the host's UDP port to this computer.
struct RouterAnswer {
    enum class State {
        Off,       // not asked: this run sends nothing beyond this computer (LocalOnly)
        Asking,    // looking for a router, or waiting for its answer
        Forwarded, // the router forwards the port; externalIp is its address outside
        NoRouter,  // no router answered UPnP or NAT-PMP
        Refused,   // a router answered but would not forward the port; detail says why
    };
    State state = State::Asking;
    std::string externalIp;         // Forwarded: the router's own address outside, as it reports it
    std::uint16_t externalPort = 0; // Forwarded: the port outside (NAT-PMP may give another)
    std::string lanIp;              // the address it forwards to, when the router said; else empty
    std::string method;             // "UPnP" or "NAT-PMP", once a router answered
    std::string detail;             // Refused: the router's words
};

// Asks the router, off the frame's thread, to forward a UDP port to this computer (UPnP IGD
// first, then NAT-PMP), keeps the lease renewed while it lives, and removes the mapping when
// the last one for that port is destroyed (and at the program's exit).
class PortMapping {
public:
    explicit PortMapping(std::uint16_t port);
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    std::uint16_t port() const { return port_; }
    // The latest answer; Asking until the router answered or the time for it ran out.
    RouterAnswer answer() const;

private:
    std::uint16_t port_ = 0;
    bool off_ = false;
};

// The host view's line about reaching this computer from the internet: where to join it through
// the router, or in words what to forward to which address when no router would.
std::string RouterLine(const RouterAnswer& answer, std::uint16_t port,
                       const std::vector<std::string>& lanAddresses);

// Whether an IPv4 address in dotted form can be reached from the internet (not private, shared,
// loopback, link-local, documentation or otherwise reserved).
bool IsPublicIPv4(const std::string& ip);

} // namespace online
