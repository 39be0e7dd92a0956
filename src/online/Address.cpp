/*
 * Turns what a player typed into an IPv4 endpoint in two stages: ParseAddress checks the form
 * without using the network, then Lookup resolves the host. A numeric host has its result before
 * the constructor returns; a name goes to a detached thread that shares a mutex-guarded State with
 * the Lookup. Endpoints hold the address in host byte order.
 */
#include "online/Address.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace online {

namespace {

std::string_view Trimmed(std::string_view typed) {
    while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) {
        typed.remove_prefix(1);
    }
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) {
        typed.remove_suffix(1);
    }
    return typed;
}

bool LooksIpv6(std::string_view typed) {
    typed = Trimmed(typed);
    // One colon only sets off a port, so "host:80" passes, while "::1" has more than one and
    // counts as IPv6.
    return typed.starts_with('[') || std::count(typed.begin(), typed.end(), ':') > 1;
}

} // namespace

std::string Address::Text() const {
    return host + ":" + std::to_string(port);
}

std::optional<Address> ParseAddress(std::string_view typed) {
    typed = Trimmed(typed);
    if (LooksIpv6(typed)) {
        return std::nullopt;
    }
    Address address;
    std::string_view port;
    if (const auto colon = typed.find(':'); colon != std::string_view::npos) {
        address.host = std::string(typed.substr(0, colon));
        port = typed.substr(colon + 1);
        // "host:" is refused here; an empty port would otherwise skip the number check below and
        // quietly get the default.
        if (port.empty()) {
            return std::nullopt;
        }
    } else {
        address.host = std::string(typed);
    }
    // 253 characters is the longest a DNS name can be in text form.
    if (address.host.empty() || address.host.size() > 253 ||
        address.host.find_first_of(" \t/") != std::string::npos) {
        return std::nullopt;
    }
    if (!port.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end test refuses trailing characters, as in "80x", and ec reports a number too big
        // for unsigned. The range is tested before the cast, which would turn 65537 into 1.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(value);
    }
    return address;
}

std::string AddressProblem(std::string_view typed) {
    typed = Trimmed(typed);
    if (typed.empty()) {
        return "Type the host's address first";
    }
    if (LooksIpv6(typed)) {
        return "Online play needs an IPv4 address (like 192.168.1.5); IPv6 is not supported";
    }
    return "\"" + std::string(typed) + "\" is not an address";
}

bool IsPrivate(std::uint32_t ip) {
    const auto in = [ip](std::uint32_t net, int bits) {
        // Compares only the leading network bits: with 12 bits, 0xAC140101 and 0xAC100000 both
        // shift down to 0xAC1, so they match.
        return (ip >> (32 - bits)) == (net >> (32 - bits));
    };
    // The three private ranges, loopback, link-local and the shared range of carrier NAT.
    return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x7F000000, 8) ||
           in(0xA9FE0000, 16) || in(0x64400000, 10);
}

struct Lookup::State {
    std::mutex mutex;
    std::optional<std::variant<Endpoint, std::string>> result;
};

Lookup::Lookup(const Address& address) : state_(std::make_shared<State>()) {
    in_addr literal{};
    if (::inet_pton(AF_INET, address.host.c_str(), &literal) == 1) {
        // Needs no lock, since no other thread has the state yet.
        state_->result = Endpoint{ntohl(literal.s_addr), address.port};
        return;
    }
    // The thread holds the state, not the lookup: abandoned, it finishes into nothing.
    std::thread([state = state_, address] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* list = nullptr;
        const int error = ::getaddrinfo(address.host.c_str(), nullptr, &hints, &list);
        std::variant<Endpoint, std::string> result;
        if (error != 0 || list == nullptr) {
            result = "Cannot find the computer " + address.host +
                     (error == EAI_AGAIN ? ": the name service does not answer"
                                         : ": no such name with an IPv4 address");
        } else {
            // Only the first result is used. The AF_INET hint is what makes the cast to
            // sockaddr_in valid.
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
            result = Endpoint{ntohl(v4->sin_addr.s_addr), address.port};
        }
        if (list != nullptr) {
            ::freeaddrinfo(list);
        }
        // Locked only after the name is resolved, so Poll never waits for the resolver.
        const std::scoped_lock lock(state->mutex);
        state->result = std::move(result);
    }).detach();
}

Lookup::~Lookup() = default;

std::optional<std::variant<Endpoint, std::string>> Lookup::Poll() {
    const std::scoped_lock lock(state_->mutex);
    // Returns a copy and leaves the result in place, so later polls give the same answer.
    return state_->result;
}

} // namespace online
