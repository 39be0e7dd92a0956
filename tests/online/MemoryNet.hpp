#pragma once

#include "online/Transport.hpp"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace rpstest {

// Computers joined by perfect, in-memory links: each node's transport sees the others by their
// node number. Every datagram is kept, so tests can replay, alter or forge them.
class MemoryNet {
public:
    struct Sent {
        online::PeerId from, to;
        std::vector<std::uint8_t> data;
    };

    // A transport for a new node; the net must outlive it.
    std::unique_ptr<online::Transport> Node() {
        inboxes_.emplace_back();
        return std::make_unique<Port>(*this, static_cast<online::PeerId>(inboxes_.size() - 1));
    }
    // Connects two nodes: both hear of it.
    void Connect(online::PeerId a, online::PeerId b) {
        Push(a, {online::TransportEvent::Kind::Connected, b, {}});
        Push(b, {online::TransportEvent::Kind::Connected, a, {}});
    }
    // A datagram that arrives at `to` as if from `from`.
    void Inject(online::PeerId from, online::PeerId to, std::vector<std::uint8_t> data) {
        Push(to, {online::TransportEvent::Kind::Received, from, std::move(data)});
    }
    // Cuts the link between two nodes: both hear of it.
    void Cut(online::PeerId a, online::PeerId b) {
        Push(a, {online::TransportEvent::Kind::Disconnected, b, {}});
        Push(b, {online::TransportEvent::Kind::Disconnected, a, {}});
    }
    // While set, datagrams are kept but not delivered: a silent peer.
    bool muted = false;
    const std::vector<Sent>& sent() const { return sent_; }

private:
    class Port : public online::Transport {
    public:
        Port(MemoryNet& net, online::PeerId self) : net_(net), self_(self) {}
        std::optional<online::TransportEvent> Service(int) override {
            auto& inbox = net_.inboxes_[self_];
            if (inbox.empty()) {
                return std::nullopt;
            }
            auto event = std::move(inbox.front());
            inbox.pop_front();
            return event;
        }
        void Send(online::PeerId peer, std::span<const std::uint8_t> data) override {
            net_.sent_.push_back({self_, peer, {data.begin(), data.end()}});
            if (!net_.muted && !net_.cut_[self_].contains(peer)) {
                net_.Inject(self_, peer, {data.begin(), data.end()});
            }
        }
        void Disconnect(online::PeerId peer) override {
            if (net_.cut_[self_].insert(peer).second) {
                net_.cut_[peer].insert(self_);
                net_.Push(peer, {online::TransportEvent::Kind::Disconnected, self_, {}});
            }
        }
        void Flush() override {}

    private:
        MemoryNet& net_;
        online::PeerId self_;
    };

    void Push(online::PeerId to, online::TransportEvent event) {
        inboxes_[to].push_back(std::move(event));
    }

    std::vector<std::deque<online::TransportEvent>> inboxes_;
    std::map<online::PeerId, std::set<online::PeerId>> cut_;
    std::vector<Sent> sent_;
};

} // namespace rpstest
