#pragma once

#include "online/Datagrams.hpp"

#include <cstdint>
#include <memory>

namespace online {

// A UDP socket on IPv4: the one the host listens on, or the joiner's own.
class UdpSocket : public Datagrams {
public:
    // Bound to the port on every IPv4 address of this computer (or on the one given); port 0
    // takes any free one. Throws std::runtime_error with one line when the port is taken.
    static std::unique_ptr<UdpSocket> Bind(std::uint16_t port, std::uint32_t ip = 0);

    ~UdpSocket() override;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    std::optional<Datagram> Receive(int waitMs) override;
    void SendTo(const Endpoint& to, std::span<const std::uint8_t> data) override;
    // The port it is bound to.
    std::uint16_t port() const { return port_; }

private:
    explicit UdpSocket(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace online
