#pragma once

#include "online/Datagrams.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rpstest {

// Computers on a perfect in-memory network: node n has the address 10.0.0.n, port 1000. Every
// datagram sent is kept, so tests can replay, alter or forge them, and `fault` may lose, alter
// or copy any on its way.
class MemoryNet {
public:
    struct Sent {
        online::Endpoint from, to;
        std::vector<std::uint8_t> data;
    };
    // What becomes of a datagram on its way: it is delivered as many times as returned (0 loses
    // it), after the function had its chance to alter it.
    using Fault = std::function<int(const Sent&, std::vector<std::uint8_t>&)>;

    static online::Endpoint At(std::uint32_t node) { return {0x0A000000u + node, 1000}; }

    // The datagrams of a new node, numbered from 0; the net must outlive them.
    std::unique_ptr<online::Datagrams> Node() {
        inboxes_.emplace_back();
        return std::make_unique<Port>(*this, static_cast<std::uint32_t>(inboxes_.size() - 1));
    }
    // A datagram that arrives at `to` as if from `from`.
    void Inject(const online::Endpoint& from, std::uint32_t to, std::vector<std::uint8_t> data) {
        inboxes_.at(to).push_back({from, std::move(data)});
    }
    // While set, datagrams are kept but not delivered: a cable pulled out.
    bool muted = false;
    Fault fault;
    const std::vector<Sent>& sent() const { return sent_; }

private:
    class Port : public online::Datagrams {
    public:
        Port(MemoryNet& net, std::uint32_t self) : net_(net), self_(self) {}
        std::optional<online::Datagram> Receive(int) override {
            auto& inbox = net_.inboxes_[self_];
            if (inbox.empty()) {
                return std::nullopt;
            }
            auto d = std::move(inbox.front());
            inbox.pop_front();
            return d;
        }
        void SendTo(const online::Endpoint& to, std::span<const std::uint8_t> data) override {
            const Sent sent{At(self_), to, {data.begin(), data.end()}};
            net_.sent_.push_back(sent);
            const std::uint32_t node = to.ip - 0x0A000000u;
            if (net_.muted || to.port != 1000 || node >= net_.inboxes_.size()) {
                return;
            }
            auto bytes = sent.data;
            const int copies = net_.fault ? net_.fault(sent, bytes) : 1;
            for (int i = 0; i < copies; ++i) {
                net_.Inject(sent.from, node, bytes);
            }
        }

    private:
        MemoryNet& net_;
        std::uint32_t self_;
    };

    std::vector<std::deque<online::Datagram>> inboxes_;
    std::vector<Sent> sent_;
};

// Lends a node's datagrams to one session after another, as one computer trying again.
class Borrowed : public online::Datagrams {
public:
    explicit Borrowed(online::Datagrams& inner) : inner_(inner) {}
    std::optional<online::Datagram> Receive(int waitMs) override { return inner_.Receive(waitMs); }
    void SendTo(const online::Endpoint& to, std::span<const std::uint8_t> data) override {
        inner_.SendTo(to, data);
    }

private:
    online::Datagrams& inner_;
};

} // namespace rpstest
