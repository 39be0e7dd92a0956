#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace rpstest {

// A fresh folder of its own under the system's temporary folder; removed with its content.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("rps-test-" + std::to_string(seed()));
            if (std::filesystem::create_directory(path_)) {
                break;
            }
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A file in the folder; a leading '/' is allowed, as the game's own file names have one.
    std::string File(const std::string& name) const {
        return (path_ / (name.starts_with('/') ? name.substr(1) : name)).string();
    }
    std::string operator/(const std::string& name) const { return File(name); }

private:
    std::filesystem::path path_;
};

} // namespace rpstest
