#include "platform/Log.hpp"

#include <iostream>

namespace platform {

void Log::Line(std::string_view line) {
    std::cerr << line << '\n';
}

} // namespace platform
