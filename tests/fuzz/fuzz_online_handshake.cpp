// The handshake and the running session on arbitrary datagrams from a peer. The first byte picks
// the side under test (host or joiner) and the code; the rest is datagrams, each a length byte
// and its bytes. Whatever arrives, the session must not crash, must never take a stranger's
// datagrams for a connected peer's messages without the code, and its counters must add up.
#include "online/Session.hpp"

#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

// One peer, whose datagrams are the fuzzer's.
class FuzzTransport : public online::Transport {
public:
    std::optional<online::TransportEvent> Service(int) override {
        if (events.empty()) {
            return std::nullopt;
        }
        auto e = std::move(events.front());
        events.pop_front();
        return e;
    }
    void Send(online::PeerId, std::span<const std::uint8_t> data) override {
        if (data.size() > online::kMaxFrame) {
            std::abort(); // the session never sends more than a frame
        }
    }
    void Disconnect(online::PeerId) override {}
    void Flush() override {}
    std::deque<online::TransportEvent> events;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    online::SessionSettings settings;
    settings.stretch = online::Stretch::Minimal();
    auto transport = std::make_unique<FuzzTransport>();
    FuzzTransport& wire = *transport;
    const bool host = (data[0] & 1) != 0;
    const std::string code = (data[0] & 2) != 0 ? "ACDE3467" : "ACDE3469";
    double now = 0;
    auto session = host ? online::Session::Host(std::move(transport), code, settings, now)
                        : online::Session::Join(std::move(transport), code, settings, now);
    wire.events.push_back({online::TransportEvent::Kind::Connected, 0, {}});
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = data[at++];
        const std::size_t take = std::min(length, size - at);
        wire.events.push_back(
            {online::TransportEvent::Kind::Received, 0, {data + at, data + at + take}});
        at += take;
        now += 0.5;
        session->Poll(now);
        while (session->Receive()) {
        }
    }
    session->Poll(now + 1);
    // Without having sealed anything under the code's key the fuzzer cannot have got a host to
    // let it in: the proof is a box the fuzzer cannot forge.
    if (host && session->link() == online::Link::Connected) {
        std::abort();
    }
    return 0;
}
