#pragma once

#include "online/Datagrams.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace online {

// The default port of a hosted match: UDP 47800.
inline constexpr std::uint16_t kDefaultPort = 47800;

// Where to join: "host" or "host:port", the host an IPv4 address or a name.
struct Address {
    std::string host;
    std::uint16_t port = kDefaultPort;
    // host:port as the player typed it.
    std::string Text() const;
};
// The address, or nothing when it is not host[:port] with a port from 1 to 65535. IPv6 is not
// an address here: online play runs over IPv4 only.
std::optional<Address> ParseAddress(std::string_view typed);
// What is wrong with a typed address that ParseAddress refused, in one line for the player.
std::string AddressProblem(std::string_view typed);

// Whether the address is one of a home or office network (or this computer), which a router
// does not forward to from the internet.
bool IsPrivate(std::uint32_t ip);

// Looks a name up on a thread of its own, so that a resolver that never answers holds nothing
// up; the result is read with Poll. Dropping the lookup abandons it.
class Lookup {
public:
    explicit Lookup(const Address& address);
    ~Lookup();
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    // Nothing yet; the endpoint; or one line saying why the name has no IPv4 address.
    std::optional<std::variant<Endpoint, std::string>> Poll();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace online
