#pragma once

#include "online/Transport.hpp"

#include <cstdint>
#include <memory>
#include <string>

// ENet's own name for its host, declared here so that its header stays out of ours.
struct _ENetHost; // NOLINT(bugprone-reserved-identifier)

namespace online {

// The default port of a hosted match: UDP 47800.
inline constexpr std::uint16_t kDefaultPort = 47800;

// Where to join: "host", "host:port", "[v6]:port" or a bare IPv6 literal.
struct Address {
    std::string host;
    std::uint16_t port = kDefaultPort;
    // host:port as the player typed it, [v6]:port for IPv6 literals.
    std::string Text() const;
};
// The address, or nothing when it is not host[:port] with a port from 1 to 65535.
std::optional<Address> ParseAddress(std::string_view typed);

// ENet over UDP: one reliable, ordered channel, with ENet's keep-alive and time-out.
class EnetTransport : public Transport {
public:
    // Listens on the port for joiners (room for one more than a match needs, so that a third
    // computer can be told the match is full). Throws std::runtime_error when the port is taken.
    static std::unique_ptr<EnetTransport> Listen(std::uint16_t port);
    // Starts connecting to the address; the Connected event tells when it answered. Throws
    // std::runtime_error when the name cannot be resolved.
    static std::unique_ptr<EnetTransport> Connect(const Address& address);

    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    std::optional<TransportEvent> Service(int waitMs) override;
    void Send(PeerId peer, std::span<const std::uint8_t> data) override;
    void Disconnect(PeerId peer) override;
    void Flush() override;
    // The port it listens on, or its own local port when connecting.
    std::uint16_t port() const;

private:
    explicit EnetTransport(_ENetHost* host);
    _ENetHost* host_ = nullptr;
};

} // namespace online
