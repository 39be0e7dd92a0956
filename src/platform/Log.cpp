/*
 * Sends lines to standard error; Once passes only new ones to the virtual Line.
 */
#include "platform/Log.hpp"

#include <iostream>

namespace platform {

void Log::Line(std::string_view line) {
    std::cerr << line << '\n';
}

void Log::Once(std::string_view line) {
    if (said_.emplace(line).second) {
        Line(line);
    }
}

} // namespace platform
