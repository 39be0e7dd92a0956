/*
 * Gets a UDP port forwarded by the home router, keeps the lease renewed and takes it back once
 * nobody wants it. A PortMapping only raises and lowers a count in the process-wide Router, whose
 * one worker thread talks to the router, by UPnP first and by NAT-PMP where UPnP finds none. The
 * worker drops the mutex around those slow calls and leaves the outcome in the port's entry, where
 * answer() copies it without waiting for the network. RouterLine turns that answer into words for
 * the player. When LocalOnly() holds at construction, the Router is not touched at all.
 */
#include "online/PortMapping.hpp"

#include "online/LocalOnly.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <map>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/select.h>
#include <thread>
#include <utility>
// Last: it defines in_addr_t as a macro.
#include <natpmp.h>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

// How long a router may take to answer: discovery on the network, then each request.
constexpr int kDiscoverMs = 2000;
// Spent per request, and AskNatPmp makes two, so a gateway that answers the first and then falls
// silent can take close to 4 s.
constexpr auto kNatPmpWait = std::chrono::milliseconds(2000);
// The lease asked for, renewed well before it runs out, so that a game killed outright leaves
// a mapping behind for an hour at most.
constexpr int kLeaseSeconds = 3600;
// Renewing at 25 of the lease's 60 minutes leaves 35 to spare if the worker is held up by other
// ports.
constexpr auto kRenewEvery = std::chrono::minutes(25);
constexpr const char* kDescription = "RPS Duel";
// UPnP's error for a router that takes only leases without end.
constexpr int kOnlyPermanentLeases = 725;
constexpr int kConflictInMappingEntry = 718;

// A forwarding as the router holds it, to renew and remove it by the same way it was made.
struct Held {
    enum class Way { Upnp, NatPmp };
    Way way = Way::Upnp;
    // The three strings are filled for UPnP only; NAT-PMP finds the default gateway anew at each
    // request.
    std::string controlUrl;
    std::string serviceType;
    std::string lanIp;
};

struct Asked {
    RouterAnswer answer;
    // Set only together with the state Forwarded: there is something to renew and remove only
    // then.
    std::optional<Held> held;
};

// The starting answer of both ways of asking, and the one state that lets Ask go on from UPnP to
// NAT-PMP.
RouterAnswer NoRouter() {
    RouterAnswer a;
    a.state = RouterAnswer::State::NoRouter;
    return a;
}

std::string UpnpWords(int code) {
    if (code == kConflictInMappingEntry) {
        return "another computer on this network has that port";
    }
    // The library gives null for a code it has no words for, which is then shown by its number.
    const char* words = strupnperror(code);
    return words != nullptr ? words : "error " + std::to_string(code);
}

// Maps the port to the same number on this computer, and serves both the first request and the
// renewals.
int AddUpnp(const Held& held, std::uint16_t port) {
    const std::string p = std::to_string(port);
    const std::string lease = std::to_string(kLeaseSeconds);
    int r =
        UPNP_AddPortMapping(held.controlUrl.c_str(), held.serviceType.c_str(), p.c_str(), p.c_str(),
                            held.lanIp.c_str(), kDescription, "UDP", nullptr, lease.c_str());
    if (r == kOnlyPermanentLeases) {
        // A lease of "0" has no end, so such a forwarding does not run out by itself: it stays
        // until Remove or the router drops it.
        r = UPNP_AddPortMapping(held.controlUrl.c_str(), held.serviceType.c_str(), p.c_str(),
                                p.c_str(), held.lanIp.c_str(), kDescription, "UDP", nullptr, "0");
    }
    return r;
}

// Until a router is recognised each way out says NoRouter; after that a failure is Refused, with
// the reason in detail. It blocks for the whole discovery, so it must run with the Router's mutex
// released.
Asked AskUpnp(std::uint16_t port) {
    Asked out{NoRouter(), std::nullopt};
    int error = 0;
    // Routers of either version answer a search for the first, so one search is enough; each
    // further kind searched would wait as long again when no router answers.
    const char* const kinds[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1", nullptr};
    UPNPDev* devices = upnpDiscoverDevices(kinds, kDiscoverMs, nullptr, nullptr,
                                           UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    if (devices == nullptr) {
        return out;
    }
    UPNPUrls urls{};
    IGDdatas data{};
    char lan[64] = {};
    const int found = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
    freeUPNPDevlist(devices);
    if (found == 0) {
        return out;
    }
    if (found == 3) { // a UPnP device, but no router
        FreeUPNPUrls(&urls);
        return out;
    }
    out.answer.method = "UPnP";
    out.answer.lanIp = lan;
    // Copies the strings out of urls, which the library allocated and which is freed on each path
    // below, so that held can outlive it.
    Held held{Held::Way::Upnp, urls.controlURL, data.first.servicetype, lan};
    char external[40] = {};
    if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external) !=
        UPNPCOMMAND_SUCCESS) {
        // Not knowing the outside address does not stop the request: the forwarding may still
        // work, and RouterLine has words for an empty address.
        external[0] = '\0';
    }
    // 2 is also a router whose own address outside is a private one (behind a second router
    // or the provider's): it forwards all the same, and the host view says what that means.
    if (found == 2 && (external[0] == '\0' || std::string_view(external) == "0.0.0.0")) {
        out.answer.state = RouterAnswer::State::Refused;
        // Written as a clause without capital or full stop, since RouterLine sets it after a colon
        // and adds the stop.
        out.answer.detail = "it says it is not connected to the internet";
        FreeUPNPUrls(&urls);
        return out;
    }
    FreeUPNPUrls(&urls);
    if (const int r = AddUpnp(held, port); r != UPNPCOMMAND_SUCCESS) {
        out.answer.state = RouterAnswer::State::Refused;
        out.answer.detail = UpnpWords(r);
        return out;
    }
    out.answer.state = RouterAnswer::State::Forwarded;
    out.answer.externalIp = external;
    out.answer.externalPort = port;
    out.held = std::move(held);
    return out;
}

// One request to the gateway and its answer, within the time given (libnatpmp repeats the
// request on its own schedule meanwhile, up to nine times).
int AwaitNatPmp(natpmp_t& n, natpmpresp_t& response, Clock::duration limit) {
    // Fixed once, so that the library's repeats do not extend the total wait.
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Reads an answer if one has come and otherwise resends when a repeat is due, which is why
        // it must be called again after each wait.
        int r = readnatpmpresponseorretry(&n, &response);
        if (r != NATPMP_TRYAGAIN) {
            return r;
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return NATPMP_TRYAGAIN;
        }
        timeval wait{};
        getnatpmprequesttimeout(&n, &wait);
        const auto cap = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        const long long asked = static_cast<long long>(wait.tv_sec) * 1000000 + wait.tv_usec;
        // Sleeps until the library's next repeat or the deadline, whichever is sooner: asked
        // 250000 with 100000 left gives 100000 microseconds. A repeat already overdue gives a
        // negative time, raised to 0 because select refuses negative ones.
        const long long micro = std::max(0LL, std::min(asked, static_cast<long long>(cap)));
        wait.tv_sec = static_cast<time_t>(micro / 1000000);
        wait.tv_usec = static_cast<suseconds_t>(micro % 1000000);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(n.s, &readable);
        // The result is not needed: readable, timed out or interrupted, the loop reads again and
        // checks the deadline.
        select(n.s + 1, &readable, nullptr, nullptr, &wait);
    }
}

Asked AskNatPmp(std::uint16_t port) {
    Asked out{NoRouter(), std::nullopt};
    natpmp_t n{};
    if (initnatpmp(&n, 0, 0) != 0) {
        return out;
    }
    natpmpresp_t response{};
    // The address request doubles as the test for a NAT-PMP gateway: no answer here means
    // NoRouter, while a failure of the mapping request below means Refused.
    if (sendpublicaddressrequest(&n) < 0 || AwaitNatPmp(n, response, kNatPmpWait) != 0) {
        closenatpmp(&n);
        return out;
    }
    // Turned into text now, because the mapping's answer is read into the same response and
    // overwrites the address.
    char external[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &response.pnu.publicaddress.addr, external, sizeof external);
    out.answer.method = "NAT-PMP";
    const int sent = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, port,
                                               static_cast<std::uint32_t>(kLeaseSeconds));
    // A failed send keeps its negative code, so the wait is skipped and the code ends up in
    // detail.
    const int r = sent < 0 ? sent : AwaitNatPmp(n, response, kNatPmpWait);
    closenatpmp(&n);
    if (r != 0) {
        out.answer.state = RouterAnswer::State::Refused;
        out.answer.detail = r == NATPMP_ERR_NOTAUTHORIZED    ? "it does not allow it"
                            : r == NATPMP_ERR_OUTOFRESOURCES ? "it has no room for it"
                            : r == NATPMP_TRYAGAIN           ? "it did not answer the request"
                                                             : "error " + std::to_string(r);
        return out;
    }
    out.answer.state = RouterAnswer::State::Forwarded;
    out.answer.externalIp = external;
    // The gateway may grant another outside port than the one asked for, so the port is taken from
    // its answer.
    out.answer.externalPort = response.pnu.newportmapping.mappedpublicport;
    out.held = Held{Held::Way::NatPmp, {}, {}, {}};
    return out;
}

// A UPnP router that refused is final: NAT-PMP is tried only when no UPnP router was found.
Asked Ask(std::uint16_t port) {
    Asked upnp = AskUpnp(port);
    if (upnp.answer.state != RouterAnswer::State::NoRouter) {
        return upnp;
    }
    return AskNatPmp(port);
}

// Best effort, with no result given back. It must go the way the forwarding was made, which is why
// held is passed along.
void Remove(std::uint16_t port, const Held& held) {
    if (held.way == Held::Way::Upnp) {
        const std::string p = std::to_string(port);
        UPNP_DeletePortMapping(held.controlUrl.c_str(), held.serviceType.c_str(), p.c_str(), "UDP",
                               nullptr);
        return;
    }
    natpmp_t n{};
    if (initnatpmp(&n, 0, 0) != 0) {
        return;
    }
    natpmpresp_t response{};
    // A lifetime of 0 removes the mapping.
    if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, 0, 0) >= 0) {
        // Router's destructor waits for the worker, so a silent gateway can hold up the game's
        // exit here; hence the bounded wait.
        AwaitNatPmp(n, response, std::chrono::milliseconds(1000));
    }
    closenatpmp(&n);
}

// Renews the lease the way it was made; false when the router no longer takes it.
bool Renew(std::uint16_t port, const Held& held) {
    if (held.way == Held::Way::Upnp) {
        return AddUpnp(held, port) == UPNPCOMMAND_SUCCESS;
    }
    // NAT-PMP has no separate renewal: the same mapping request again starts the lease anew.
    return AskNatPmp(port).answer.state == RouterAnswer::State::Forwarded;
}

// One worker for the whole process: the router is the machine's, not one game's, and a single
// worker keeps the requests for a port in order, so that the removal for a hosting that ended
// never lands after the next hosting's request for the same port.
class Router {
public:
    // Built at the first use and destroyed at the process's normal exit, when the destructor has
    // the remaining forwardings removed.
    static Router& Get() {
        static Router router;
        return router;
    }

    void Want(std::uint16_t port) {
        const std::lock_guard lock(mutex_);
        Entry& e = entries_[port];
        // The first to want a port with nothing held has it asked for afresh. If a Release and a
        // new Want both come before the worker looks, held is still set, and the forwarding and
        // its answer are simply kept.
        if (e.wanted++ == 0 && !e.held) {
            e.asked = false;
            e.answer = RouterAnswer{};
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    // Only lowers the count and wakes the worker, which does the removal, so the caller does not
    // wait for the router.
    void Release(std::uint16_t port) {
        const std::lock_guard lock(mutex_);
        if (auto it = entries_.find(port); it != entries_.end() && it->second.wanted > 0) {
            --it->second.wanted;
        }
        wake_.notify_all();
    }

    RouterAnswer Answer(std::uint16_t port) {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(port);
        return it != entries_.end() ? it->second.answer : RouterAnswer{};
    }

    ~Router() {
        {
            // The lock must be gone before the join: the worker needs the mutex to remove what is
            // held and to return.
            const std::lock_guard lock(mutex_);
            quit_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

private:
    Router() = default;

    struct Entry {
        // How many live PortMapping objects want this port; at 0 the worker removes the forwarding
        // and erases the entry.
        int wanted = 0;
        // Set when the request begins, not when it is answered.
        bool asked = false;
        RouterAnswer answer;
        std::optional<Held> held;
        // Means something only while held is set.
        Clock::time_point renewAt;
    };

    // Goes over the entries again and again, and sleeps only after a pass with nothing to do. The
    // mutex is held throughout except around calls to the router, so whatever was read before such
    // a call may have changed after it.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            bool worked = false;
            auto next = Clock::time_point::max();
            // std::map keeps its iterators while other threads add entries; only this thread
            // erases them.
            for (auto it = entries_.begin(); it != entries_.end();) {
                const std::uint16_t port = it->first;
                Entry& e = it->second;
                if (e.wanted == 0 || quit_) {
                    if (e.held) {
                        // Emptied before the mutex is released, so that a Want arriving during the
                        // removal sees nothing held and asks afresh instead of keeping a
                        // forwarding that is about to go.
                        const Held held = *std::exchange(e.held, std::nullopt);
                        lock.unlock();
                        Remove(port, held);
                        lock.lock();
                        worked = true;
                    }
                    // Read again, since a Want may have come during the removal; the entry then
                    // stays and the next pass asks for the port.
                    if (e.wanted == 0) {
                        it = entries_.erase(it);
                        continue;
                    }
                } else if (!e.asked) {
                    // Set before unlocking: a Want that clears it during the request must not be
                    // overwritten afterwards.
                    e.asked = true;
                    lock.unlock();
                    Asked asked = Ask(port);
                    lock.lock();
                    // Stored even if the port was released meanwhile; the next pass then finds the
                    // count at 0 and removes the new forwarding.
                    e.answer = std::move(asked.answer);
                    e.held = std::move(asked.held);
                    e.renewAt = Clock::now() + kRenewEvery;
                    worked = true;
                } else if (e.held && Clock::now() >= e.renewAt) {
                    const Held held = *e.held;
                    lock.unlock();
                    const bool renewed = Renew(port, held);
                    lock.lock();
                    e.renewAt = Clock::now() + kRenewEvery;
                    if (!renewed) {
                        // With held gone and asked still true, the port is neither renewed nor
                        // asked for again while it stays wanted.
                        e.held.reset();
                        e.answer.state = RouterAnswer::State::Refused;
                        e.answer.detail = "it stopped forwarding it";
                    }
                    worked = true;
                }
                if (e.held) {
                    next = std::min(next, e.renewAt);
                }
                ++it;
            }
            // Leaves only after a pass without work, when no forwarding is held any more.
            if (quit_ && !worked) {
                return;
            }
            // After a pass that worked, the mutex was released for a while and a wake-up may have
            // gone unheard, so the entries are looked at once more before sleeping.
            if (!worked) {
                if (next == Clock::time_point::max()) {
                    wake_.wait(lock);
                } else {
                    // Wakes for the earliest renewal or a notification; an early wake-up only
                    // costs another pass.
                    wake_.wait_until(lock, next);
                }
            }
        }
    }

    // Guards entries_ and quit_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint16_t, Entry> entries_;
    bool quit_ = false;
    std::thread thread_;
};

struct Range {
    // In host byte order, as Ip builds it; bits is the length of the network prefix and must be
    // from 1 to 32, as a shift by the full 32 is undefined.
    std::uint32_t first;
    int bits;
};

constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// Every IPv4 range the internet does not route to a home.
constexpr Range kNotPublic[] = {
    {Ip(0, 0, 0, 0), 8},      {Ip(10, 0, 0, 0), 8},     {Ip(100, 64, 0, 0), 10},
    {Ip(127, 0, 0, 0), 8},    {Ip(169, 254, 0, 0), 16}, {Ip(172, 16, 0, 0), 12},
    {Ip(192, 0, 0, 0), 24},   {Ip(192, 0, 2, 0), 24},   {Ip(192, 88, 99, 0), 24},
    {Ip(192, 168, 0, 0), 16}, {Ip(198, 18, 0, 0), 15},  {Ip(198, 51, 100, 0), 24},
    {Ip(203, 0, 113, 0), 24}, {Ip(224, 0, 0, 0), 4},    {Ip(240, 0, 0, 0), 4},
};

// Prefers the address UPnP reported, then the first private one in the list, then the first of any
// kind, and plain words when the list is empty.
std::string PickLanAddress(const RouterAnswer& answer, const std::vector<std::string>& lan) {
    if (!answer.lanIp.empty()) {
        return answer.lanIp;
    }
    // A home network's own addresses: what a router forwards to.
    for (const std::string& a : lan) {
        in_addr address{};
        if (inet_pton(AF_INET, a.c_str(), &address) != 1) {
            continue;
        }
        const std::uint32_t ip = ntohl(address.s_addr);
        if (ip >> 24 == 10 || ip >> 20 == (Ip(172, 16, 0, 0) >> 20) ||
            ip >> 16 == (Ip(192, 168, 0, 0) >> 16)) {
            return a;
        }
    }
    return lan.empty() ? std::string("this computer") : lan.front();
}

} // namespace

// LocalOnly() is asked once and kept in off_, so that each Want is paired with exactly one
// Release.
PortMapping::PortMapping(std::uint16_t port) : port_(port), off_(LocalOnly()) {
    if (!off_) {
        Router::Get().Want(port_);
    }
}

PortMapping::~PortMapping() {
    if (!off_) {
        Router::Get().Release(port_);
    }
}

RouterAnswer PortMapping::answer() const {
    if (off_) {
        RouterAnswer a;
        a.state = RouterAnswer::State::Off;
        return a;
    }
    return Router::Get().Answer(port_);
}

// Text that is not a dotted IPv4 address, the empty string included, counts as not public.
bool IsPublicIPv4(const std::string& ip) {
    in_addr address{};
    if (inet_pton(AF_INET, ip.c_str(), &address) != 1) {
        return false;
    }
    const std::uint32_t a = ntohl(address.s_addr);
    for (const Range& r : kNotPublic) {
        if ((a >> (32 - r.bits)) == (r.first >> (32 - r.bits))) {
            return false;
        }
    }
    return true;
}

std::string RouterLine(const RouterAnswer& answer, std::uint16_t port,
                       const std::vector<std::string>& lanAddresses) {
    const std::string p = std::to_string(port);
    // Built up front because Refused, NoRouter and Off all end with it.
    std::string ask =
        "Ask your router to forward UDP port " + p + " to " + PickLanAddress(answer, lanAddresses);
    switch (answer.state) {
    case RouterAnswer::State::Asking:
        return "Asking the router to forward UDP port " + p + "\u2026";
    case RouterAnswer::State::Forwarded: {
        const std::string outside =
            answer.externalIp + ":" +
            std::to_string(answer.externalPort != 0 ? answer.externalPort : port);
        // Must come before the test for a public address, which is false for these two as well and
        // would have the player look for a second router.
        if (answer.externalIp.empty() || answer.externalIp == "0.0.0.0") {
            return "The router forwards UDP port " + p + " (" + answer.method +
                   ") but does not say its address outside";
        }
        if (!IsPublicIPv4(answer.externalIp)) {
            return "The router forwards " + outside + " (" + answer.method +
                   "), but that address is not public:\na router before it must forward UDP "
                   "port " +
                   p + " too";
        }
        return "Over the internet: " + outside + " (the router forwards it, " + answer.method + ")";
    }
    case RouterAnswer::State::Refused:
        return "The router would not forward UDP port " + p + ": " + answer.detail + ".\n" + ask;
    case RouterAnswer::State::NoRouter:
        return "No router answered. " + ask;
    case RouterAnswer::State::Off:
        break;
    }
    return ask;
}

} // namespace online
