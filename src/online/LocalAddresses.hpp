#pragma once

#include <string>
#include <vector>

namespace online {

// This computer's addresses a friend can join: every IPv4 address of an interface that is up,
// loopback left out. (ENet speaks IPv4 only, so IPv6 addresses would be of no use to a joiner.)
std::vector<std::string> LocalAddresses();

} // namespace online
