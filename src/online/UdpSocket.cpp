/*
 * Carries datagrams over one non-blocking IPv4 socket. Bind opens and binds the descriptor, then
 * hands it to an object whose destructor closes it. Endpoints hold addresses and ports in host
 * byte order, swapped only around the system calls. Failing to open or bind throws, while a failed
 * receive gives an empty result and a failed send is ignored.
 */
#include "online/UdpSocket.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace online {

namespace {

// Room in the kernel for a burst of datagrams between two frames: a flood of strangers' datagrams
// then crowds out the peer's only once it outruns what a frame reads.
constexpr int kReceiveBuffer = 4 << 20;

} // namespace

std::string Endpoint::IpText() const {
    in_addr a{};
    a.s_addr = htonl(ip);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::string Endpoint::Text() const {
    return IpText() + ":" + std::to_string(port);
}

std::unique_ptr<UdpSocket> UdpSocket::Bind(std::uint16_t port, std::uint32_t ip) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(std::string("cannot open a UDP socket: ") + std::strerror(errno));
    }
    const int size = kReceiveBuffer;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Saved first because close may overwrite errno before the message is built.
        const int error = errno;
        ::close(fd);
        throw std::runtime_error(
            "cannot listen on UDP port " + std::to_string(port) + ": " +
            (error == EADDRINUSE ? std::string("another program uses it") : std::strerror(error)));
    }
    // With port 0 the system picks the port, so the bound address is read back to learn it.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return std::unique_ptr<UdpSocket>(new UdpSocket(fd, ntohs(address.sin_port)));
}

UdpSocket::~UdpSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<Datagram> UdpSocket::Receive(int waitMs) {
    // At most two passes: the first reads what is already queued, the second only after poll has
    // reported something.
    for (bool waited = false;; waited = true) {
        std::uint8_t buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const auto n =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        // Zero is a datagram without data, not an end of stream, so it is returned too.
        if (n >= 0) {
            Datagram d;
            d.from = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
            d.data.assign(buffer, buffer + n);
            return d;
        }
        // A refusal tells of an earlier send, so it is waited out like an empty queue; other
        // errors, a second miss or no waiting time end the call.
        if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNREFUSED) || waited ||
            waitMs <= 0) {
            return std::nullopt;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) {
            return std::nullopt;
        }
    }
}

void UdpSocket::SendTo(const Endpoint& to, std::span<const std::uint8_t> data) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(to.ip);
    address.sin_port = htons(to.port);
    // A datagram the system cannot send now is as good as lost; the session sends again.
    (void)::sendto(fd_, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(&address), sizeof address);
}

} // namespace online
