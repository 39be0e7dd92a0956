#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rpstest {

// A poor internet link on the loopback address, for machines without netem: a joiner sends to
// the relay's port, the relay passes each datagram on to the host's port and back, each after
// delay ± jitter milliseconds (so some overtake others), losing `loss` of them, flipping a bit
// in `corrupt` of them and sending `duplicate` of them twice; while `cut` is set nothing passes.
// It keeps what the joiner sent, to play it to the host again from the same address. It stops
// by itself after `limit`, and at the latest when destroyed.
class LossyRelay {
public:
    // The thread starts last: Run uses the sockets and the host's address without a lock, so they
    // must be set before it begins.
    LossyRelay(std::uint16_t hostPort, int delayMs, int jitterMs, double loss,
               std::chrono::seconds limit = std::chrono::seconds(180))
        : delay_(delayMs), jitter_(jitterMs), loss_(loss) {
        // front_ faces the joiner and back_ the host, so the socket a datagram arrives on tells
        // its direction.
        front_ = Bound();
        back_ = Bound();
        host_ = Loopback(hostPort);
        sockaddr_in self{};
        socklen_t length = sizeof self;
        ::getsockname(front_, reinterpret_cast<sockaddr*>(&self), &length);
        port_ = ntohs(self.sin_port);
        thread_ = std::thread([this, limit] { Run(limit); });
    }
    ~LossyRelay() {
        // The flag comes first, or join would wait for the whole limit; the sockets close after
        // join, because Run may still be using them.
        stop_ = true;
        thread_.join();
        ::close(front_);
        ::close(back_);
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    // The port the joiner sends to.
    std::uint16_t port() const { return port_; }
    // What the joiner sent so far, in order.
    std::vector<std::vector<char>> FromJoiner() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fromJoiner_;
    }
    // Sends datagrams to the host from the address the joiner's reach it from.
    void ReplayToHost(const std::vector<std::vector<char>>& datagrams) {
        for (const auto& d : datagrams) {
            ::sendto(back_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&host_),
                     sizeof host_);
        }
    }
    std::atomic<double> corrupt{0};
    std::atomic<double> duplicate{0};
    std::atomic<bool> cut{false};
    int corrupted() const { return corrupted_; }
    int lost() const { return lost_; }
    int passed() const { return passed_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        bool toHost;
        std::vector<char> data;
    };

    static sockaddr_in Loopback(std::uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int Bound() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Port 0 lets the system pick a free port; the constructor reads front_'s number back with
        // getsockname.
        sockaddr_in a = Loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }

    void Run(std::chrono::seconds limit) {
        std::mt19937 random(11);
        const auto end = Clock::now() + limit;
        std::multimap<Clock::time_point, Pending> queue;
        std::vector<char> buffer(4096);
        while (!stop_ && Clock::now() < end) {
            int wait = 5;
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            ::poll(fds, 2, wait);
            for (int i = 0; i < 2; ++i) {
                if ((fds[i].revents & POLLIN) == 0) {
                    continue;
                }
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const auto n = ::recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0,
                                          reinterpret_cast<sockaddr*>(&from), &length);
                if (n <= 0) {
                    continue;
                }
                if (i == 0) {
                    joiner_ = from;
                    haveJoiner_ = true;
                    const std::lock_guard<std::mutex> lock(mutex_);
                    fromJoiner_.emplace_back(buffer.begin(), buffer.begin() + n);
                }
                std::uniform_real_distribution<double> chance(0, 1);
                if (cut || chance(random) < loss_) {
                    ++lost_;
                    continue;
                }
                std::vector<char> data(buffer.begin(), buffer.begin() + n);
                if (chance(random) < corrupt) {
                    data[random() % data.size()] ^= static_cast<char>(1 << (random() % 8));
                    ++corrupted_;
                }
                const int copies = chance(random) < duplicate ? 2 : 1;
                for (int c = 0; c < copies; ++c) {
                    const int ms =
                        delay_ + std::uniform_int_distribution<int>(-jitter_, jitter_)(random);
                    queue.emplace(Clock::now() + std::chrono::milliseconds(ms),
                                  Pending{i == 0, data});
                }
            }
            while (!queue.empty() && queue.begin()->first <= Clock::now()) {
                const Pending& p = queue.begin()->second;
                if (cut) { // what was on its way when the cable was pulled is lost too
                    queue.erase(queue.begin());
                    continue;
                }
                if (p.toHost) {
                    ::sendto(back_, p.data.data(), p.data.size(), 0,
                             reinterpret_cast<const sockaddr*>(&host_), sizeof host_);
                } else if (haveJoiner_) {
                    ::sendto(front_, p.data.data(), p.data.size(), 0,
                             reinterpret_cast<const sockaddr*>(&joiner_), sizeof joiner_);
                }
                ++passed_;
                queue.erase(queue.begin());
            }
        }
    }

    int delay_, jitter_;
    double loss_;
    int front_ = -1, back_ = -1;
    sockaddr_in host_{}, joiner_{};
    bool haveJoiner_ = false;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> lost_{0}, passed_{0}, corrupted_{0};
    std::mutex mutex_;
    std::vector<std::vector<char>> fromJoiner_;
    std::thread thread_;
};

} // namespace rpstest
