// The handshake and the running session on arbitrary datagrams. The first byte picks the side
// under test (host or joiner) and the code; the rest is datagrams, each a byte saying who sends it
// (the peer's address or a stranger's), a length byte and its bytes. Whatever arrives, the session
// must not crash, never send more than a frame, never answer an address nobody proved with more
// than it was sent, and never let anyone in without the code.
#include "online/Session.hpp"

#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

const online::Endpoint kPeer{0x0A000001, 1000};
const online::Endpoint kStranger{0x0A000002, 2000};
const online::Endpoint kHost{0x0A000003, 47800};

// The fuzzer's datagrams, and what the session sends back.
class FuzzDatagrams : public online::Datagrams {
public:
    std::optional<online::Datagram> Receive(int) override {
        if (queue.empty()) {
            return std::nullopt;
        }
        auto d = std::move(queue.front());
        queue.pop_front();
        lastSize = d.data.size();
        return d;
    }
    void SendTo(const online::Endpoint&, std::span<const std::uint8_t> data) override {
        if (data.size() > online::kMaxFrame) {
            std::abort(); // the session never sends more than a frame
        }
        if (host && data.size() > 1 && data[1] == 2 && data.size() > lastSize) {
            std::abort(); // a cookie longer than the knock it answers
        }
    }
    std::deque<online::Datagram> queue;
    std::size_t lastSize = 0;
    bool host = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    online::SessionSettings settings;
    settings.stretch = online::Stretch::Minimal();
    settings.waitForKey = true; // the same input takes the same path every run
    auto datagrams = std::make_unique<FuzzDatagrams>();
    FuzzDatagrams& wire = *datagrams;
    const bool host = (data[0] & 1) != 0;
    wire.host = host;
    const std::string code = (data[0] & 2) != 0 ? "ACDE3467" : "ACDE3469";
    double now = 0;
    auto session = host ? online::Session::Host(std::move(datagrams), code, settings, now)
                        : online::Session::Join(std::move(datagrams), kHost, code, settings, now);
    std::size_t at = 1;
    while (at + 1 < size) {
        const online::Endpoint from = (data[at++] & 1) != 0 ? kStranger : (host ? kPeer : kHost);
        const std::size_t length = data[at++];
        const std::size_t take = std::min(length, size - at);
        wire.queue.push_back({from, {data + at, data + at + take}});
        at += take;
        now += 0.25;
        session->Poll(now);
        while (session->Receive()) {
        }
    }
    session->Poll(now + 1);
    // Without a proof made with the code's key (which the fuzzer cannot forge) no host lets
    // anyone in.
    if (host && session->link() == online::Link::Connected) {
        std::abort();
    }
    return 0;
}
