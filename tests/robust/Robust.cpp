#include "Robust.hpp"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace robust {

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes BytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::map<std::string, Bytes> Contents(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // A link (to /dev/full, say) is told by its target: reading through it may never end.
        contents[entry.path().filename().string()] =
            entry.is_symlink() ? BytesOf("-> " + std::filesystem::read_symlink(entry).string())
                               : ReadBytes(entry.path().string());
    }
    return contents;
}

void FaultyFiles::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    switch (fault) {
    case Fault::None:
    case Fault::RenameFails:
        Files::WriteFile(path, bytes);
        return;
    case Fault::WriteFails:
        throw platform::Error(path + ": cannot create: Input/output error");
    case Fault::DiskFullMidway:
        Files::WriteFile(path, bytes.first(bytes.size() / 3));
        throw platform::Error(path + ": cannot write: No space left on device");
    case Fault::DiskFullDevice:
        // The real write path, on a device that is always full (see Create).
        Files::WriteFile(path, bytes);
        return;
    }
}

int FaultyFiles::Create(const std::string& path) {
    if (fault == Fault::DiskFullDevice) {
        const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            throw platform::Error(path + ": cannot create: /dev/full is missing");
        }
        return fd;
    }
    return Files::Create(path);
}

void FaultyFiles::Rename(const std::string& from, const std::string& to) {
    if (fault == Fault::RenameFails || failingRenames > 0) {
        failingRenames = failingRenames > 0 ? failingRenames - 1 : 0;
        throw platform::Error(to + ": cannot replace: Input/output error");
    }
    Files::Rename(from, to);
}

Services MakeServices(const std::filesystem::path& folder, int failingRenames) {
    Services s;
    auto log = std::make_unique<platform::CapturingLog>();
    s.log = log.get();
    s.services.log = std::move(log);
    auto files = std::make_unique<FaultyFiles>(folder);
    s.files = files.get();
    s.files->failingRenames = failingRenames;
    s.services.files = std::move(files);
    s.services.preferences = std::make_unique<platform::Preferences>(
        *s.files, *s.log, s.files->PersistentDataPath() + kPreferencesFile);
    auto audio = std::make_unique<platform::HeadlessAudio>();
    s.audio = audio.get();
    s.services.audio = std::move(audio);
    s.services.random = std::make_unique<platform::Random>(7);
    return s;
}

} // namespace robust
