#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the engine's one-line reports go: standard error by default.
class Log {
public:
    virtual ~Log() = default;
    virtual void Line(std::string_view line);
    // Reports a line the first time it is given; the same problem met again says nothing new.
    void Once(std::string_view line);

private:
    std::set<std::string, std::less<>> said_;
};

// Keeps the lines, for tests.
class CapturingLog : public Log {
public:
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

} // namespace platform
