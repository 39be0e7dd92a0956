#pragma once

namespace online {

// Whether this run keeps all its traffic on this computer: RPS_LOCAL_ONLY set (to anything but
// "0" or nothing) means the host asks no router to forward its port and announces no match on
// the network. The test suite runs so, on machines whose network is not its to use.
bool LocalOnly();

} // namespace online
