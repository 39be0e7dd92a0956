/*
 * Carries frames over ENet and hides its types from the rest of the program. Listen and Connect
 * create the ENet host and hand it to an EnetTransport, which owns it until the destructor.
 * Service then turns at most one ENet event per call into a TransportEvent, and the peer number it
 * reports is the one that Send and Disconnect take. ParseAddress and Address::Text convert between
 * typed text and the target of Connect.
 */
#include "online/EnetTransport.hpp"

#include "online/Message.hpp"

#include <charconv>
#include <cstdlib>
#include <enet/enet.h>
#include <stdexcept>

namespace online {

namespace {

// A connection whose packets go unacknowledged this long is dropped by ENet itself; the
// session's own heartbeat gives up earlier, after 10 s of silence.
constexpr enet_uint32 kEnetTimeoutMs = 15000;

void StartEnet() {
    // A static local is initialised once, even with several threads calling. If the start throws,
    // it stays uninitialised and the next call tries again.
    static const bool started = [] {
        if (enet_initialize() != 0) {
            throw std::runtime_error("the network library ENet could not start");
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    (void)started;
}

void SetTimeouts(ENetPeer* peer) {
    // The 0 keeps ENet's default retry limit. With minimum and maximum equal, the time-out does
    // not vary with the measured round trip.
    enet_peer_timeout(peer, 0, kEnetTimeoutMs, kEnetTimeoutMs);
}

} // namespace

std::string Address::Text() const {
    // A colon in the host can only mean IPv6, and the brackets keep it apart from the port:
    // "fe80::1" with 47800 gives "[fe80::1]:47800".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<Address> ParseAddress(std::string_view typed) {
    while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) {
        typed.remove_prefix(1);
    }
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) {
        typed.remove_suffix(1);
    }
    Address address;
    std::string_view port;
    if (typed.starts_with('[')) {
        const auto close = typed.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        address.host = std::string(typed.substr(1, close - 1));
        const auto rest = typed.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
    } else if (const auto colon = typed.find(':');
               colon != std::string_view::npos &&
               typed.find(':', colon + 1) == std::string_view::npos) {
        address.host = std::string(typed.substr(0, colon));
        port = typed.substr(colon + 1);
        if (port.empty()) {
            return std::nullopt;
        }
    } else {
        address.host = std::string(typed); // a name, an IPv4 address, or bare IPv6 without port
    }
    // 253 characters is the longest a DNS name can be in text form.
    if (address.host.empty() || address.host.size() > 253 ||
        address.host.find_first_of(" \t/") != std::string::npos) {
        return std::nullopt;
    }
    if (!port.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check refuses trailing characters, as in "80x". The value is read into a wider
        // type than the port's, so 70000 is seen as out of range rather than wrapped to 4464.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(value);
    }
    return address;
}

EnetTransport::EnetTransport(ENetHost* host) : host_(host) {
    // ENet would otherwise reassemble fragments of up to 32 MB per peer before we see a frame;
    // no frame of ours is larger than kMaxFrame, so a stranger cannot make us buffer more.
    host_->maximumPacketSize = kMaxFrame;
}

EnetTransport::~EnetTransport() {
    if (host_ != nullptr) {
        // Tells the peers goodbye at once rather than leaving them to time out.
        for (std::size_t i = 0; i < host_->peerCount; ++i) {
            if (host_->peers[i].state == ENET_PEER_STATE_CONNECTED) {
                enet_peer_disconnect_now(&host_->peers[i], 0);
            }
        }
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
}

std::unique_ptr<EnetTransport> EnetTransport::Listen(std::uint16_t port) {
    StartEnet();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // ENet's ENET_HOST_ANY listens on IPv4 and, where the system maps it, IPv6.
    ENetHost* host = enet_host_create(&address, 3, 1, 0, 0);
    if (host == nullptr) {
        throw std::runtime_error("cannot listen on UDP port " + std::to_string(port) +
                                 ": it is in use or not allowed");
    }
    return std::unique_ptr<EnetTransport>(new EnetTransport(host));
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const Address& target) {
    StartEnet();
    ENetAddress address{};
    if (enet_address_set_host(&address, target.host.c_str()) != 0) {
        throw std::runtime_error("cannot find the computer " + target.host);
    }
    address.port = target.port;
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (host == nullptr) {
        throw std::runtime_error("cannot open a UDP socket");
    }
    ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
    if (peer == nullptr) {
        // No EnetTransport owns the host yet, so it must be destroyed here before the throw.
        enet_host_destroy(host);
        throw std::runtime_error("cannot start a connection to " + target.Text());
    }
    // Set before the peer answers, so the attempt to connect has the same time limit as the
    // connection.
    SetTimeouts(peer);
    return std::unique_ptr<EnetTransport>(new EnetTransport(host));
}

std::optional<TransportEvent> EnetTransport::Service(int waitMs) {
    ENetEvent event{};
    const int got = enet_host_service(host_, &event, static_cast<enet_uint32>(waitMs));
    // Zero means that nothing happened within the wait and a negative value means an error; the
    // caller sees no event in both cases.
    if (got <= 0) {
        return std::nullopt;
    }
    TransportEvent out;
    // This is the peer's index in host_->peers, which is why Send and Disconnect can use it
    // directly. ENet reuses the slot after a disconnect, so the number names a connection only
    // while that lasts.
    out.peer = event.peer->incomingPeerID;
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        SetTimeouts(event.peer);
        out.kind = TransportEvent::Kind::Connected;
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        out.kind = TransportEvent::Kind::Disconnected;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        out.kind = TransportEvent::Kind::Received;
        // Anything longer than a frame is refused before it is copied.
        if (event.packet->dataLength <= kMaxFrame) {
            out.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
        } else {
            // One byte over the limit is enough for DecodeFrame to refuse the data by its size, so
            // an oversized packet still reaches the caller as a bad frame.
            out.data.assign(kMaxFrame + 1, 0);
        }
        // ENet hands a received packet over to its receiver, so it is freed here, after the copy.
        enet_packet_destroy(event.packet);
        break;
    default:
        return std::nullopt;
    }
    return out;
}

void EnetTransport::Send(PeerId peer, std::span<const std::uint8_t> data) {
    if (peer >= host_->peerCount) {
        return;
    }
    ENetPeer* target = &host_->peers[peer];
    if (target->state != ENET_PEER_STATE_CONNECTED) {
        return;
    }
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
    // On success ENet owns the packet and frees it once it is done with; only a refused packet is
    // still ours to destroy.
    if (packet != nullptr && enet_peer_send(target, 0, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void EnetTransport::Disconnect(PeerId peer) {
    if (peer < host_->peerCount) {
        // Unlike an immediate disconnect, this lets packets already queued go out first, so a last
        // message can still arrive.
        enet_peer_disconnect_later(&host_->peers[peer], 0);
    }
}

void EnetTransport::Flush() {
    enet_host_flush(host_);
}

std::uint16_t EnetTransport::port() const {
    return host_->address.port;
}

} // namespace online
