#include "platform/Files.hpp"

#include "platform/Error.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason() {
    return std::strerror(errno);
}

// Flushes a folder so that a rename inside it survives a power cut.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Files::Files(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

std::string Files::PersistentDataPath() const {
    std::string path = dataDir_.string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool Files::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::vector<std::uint8_t> Files::ReadAll(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error(path + ": cannot open for reading: " + Reason());
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw Error(path + ": cannot read: " + Reason());
    }
    return bytes;
}

void Files::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw Error(path + ": cannot create: " + Reason());
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string why = Reason();
            ::close(fd);
            throw Error(path + ": cannot write: " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string why = Reason();
        ::close(fd);
        throw Error(path + ": cannot flush: " + why);
    }
    if (::close(fd) != 0) {
        throw Error(path + ": cannot close: " + Reason());
    }
}

void Files::Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        throw Error(to + ": cannot replace: " + Reason());
    }
}

void Files::ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    const std::string temporary = path + ".new";
    try {
        WriteFile(temporary, bytes);
        Rename(temporary, path);
    } catch (...) {
        std::filesystem::remove(temporary, ec);
        throw;
    }
    SyncFolder(target.has_parent_path() ? target.parent_path() : ".");
}

std::string Files::KeepAside(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string aside = path + ".damaged";
        if (n > 1) {
            aside += "-" + std::to_string(n);
        }
        if (Exists(aside)) {
            continue;
        }
        Rename(path, aside);
        return aside;
    }
}

std::filesystem::path DefaultDataDir() {
    // The per-user data folder of the XDG layout, which SDL's preference path also uses.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "rps-duel";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "rps-duel";
    }
    return std::filesystem::current_path() / "rps-duel-data";
}

} // namespace platform
