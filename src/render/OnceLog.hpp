#pragma once

#include "platform/Engine.hpp"

#include <set>
#include <string>

namespace app {

// A problem met while drawing (a missing picture, an unknown motion) is reported the first time
// only: it comes back every frame.
class OnceLog {
public:
    explicit OnceLog(platform::Log& log) : log_(log) {}
    // Writes line unless a line was written under key before.
    void Warn(const std::string& key, const std::string& line) {
        if (warned_.insert(key).second) {
            log_.Line(line);
        }
    }

private:
    platform::Log& log_;
    std::set<std::string> warned_;
};

} // namespace app
