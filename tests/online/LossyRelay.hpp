/*
 * Forwards UDP datagrams between a joiner and a host while losing and delaying some of them. A
 * worker thread polls two sockets, draws each datagram's fate, puts the survivors in a queue
 * ordered by due time and sends those whose time has come. Replies go to the joiner's address,
 * which is learned from its own datagrams. The stop flag and the counters are atomic because the
 * test's thread uses them while the worker runs.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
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
// delay ± jitter milliseconds (so some overtake others), losing `loss` of them. It stops by
// itself after `limit`, and at the latest when destroyed.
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
        // The fixed seed repeats the same draws on each run, though arrival times still vary.
        std::mt19937 random(11);
        const auto end = Clock::now() + limit;
        std::multimap<Clock::time_point, Pending> queue;
        std::vector<char> buffer(4096);
        while (!stop_ && Clock::now() < end) {
            // Bounds how late a due datagram leaves and how long the destructor waits when no
            // traffic arrives.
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
                    // Noted before the loss draw, so even a lost datagram teaches the relay where
                    // to send replies.
                    joiner_ = from;
                    haveJoiner_ = true;
                }
                if (std::uniform_real_distribution<double>(0, 1)(random) < loss_) {
                    ++lost_;
                    continue;
                }
                const int ms =
                    delay_ + std::uniform_int_distribution<int>(-jitter_, jitter_)(random);
                // With delay 40 and jitter 20, a datagram read at 0 ms may be due at 60, and one
                // read at 10 ms due at 30: the second overtakes the first.
                queue.emplace(Clock::now() + std::chrono::milliseconds(ms),
                              Pending{i == 0, {buffer.begin(), buffer.begin() + n}});
            }
            while (!queue.empty() && queue.begin()->first <= Clock::now()) {
                // p refers into the queue, so the entry is erased after it has been sent.
                const Pending& p = queue.begin()->second;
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
    std::atomic<int> lost_{0}, passed_{0};
    std::thread thread_;
};

} // namespace rpstest
