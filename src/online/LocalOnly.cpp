/*
 * Reads the environment anew at each call; "00" or "false" counts as set.
 */
#include "online/LocalOnly.hpp"

#include <cstdlib>
#include <string_view>

namespace online {

bool LocalOnly() {
    const char* value = std::getenv("RPS_LOCAL_ONLY");
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

} // namespace online
