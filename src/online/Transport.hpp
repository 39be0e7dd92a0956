#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace online {

// One peer of a transport, by a number the transport hands out.
using PeerId = std::uint32_t;

// Something that happened on the transport.
struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    PeerId peer = 0;
    std::vector<std::uint8_t> data; // Received only
};

// Datagrams to and from peers over one reliable, ordered channel. The session knows nothing
// else of the network, so its tests run over a transport in memory.
class Transport {
public:
    virtual ~Transport() = default;
    // The next event, waiting at most waitMs milliseconds for one.
    virtual std::optional<TransportEvent> Service(int waitMs) = 0;
    virtual void Send(PeerId peer, std::span<const std::uint8_t> data) = 0;
    // Ends the connection once what was sent to the peer has left.
    virtual void Disconnect(PeerId peer) = 0;
    // Sends what is queued now, without waiting for events.
    virtual void Flush() = 0;
};

} // namespace online
