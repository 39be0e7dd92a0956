#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one exception type for failures a player can meet (a damaged file, an unwritable folder,
// a missing device). The engine catches it at the hook boundary and reports its message as one
// line, so the message must say what failed and where (the file, the byte, the device).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

} // namespace platform
