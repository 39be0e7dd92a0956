/*
 * Gives the tests disks that fail, either for real through a small mounted file system or by
 * injected errors in the game's own storage class. MakeServices builds the engine's services
 * around that storage and keeps plain pointers to the parts a test steers or inspects. A test then
 * sets a fault, lets the game save, and compares snapshots of the folder taken before and after.
 * The engine must outlive any use of those pointers, since it takes over the objects behind them.
 */
#include "Robust.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace robust {

// Failure does not throw: it leaves `mounted_` false and the reason in `why_`, so a test has to
// ask before it relies on the mount.
TinyFolder::TinyFolder() {
    if (::geteuid() != 0) {
        why_ = "mounting a small file system needs root";
        return;
    }
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

TinyFolder::~TinyFolder() {
    // The mount goes before `dir_` is destroyed, since members are destroyed after this body.
    // MNT_DETACH works even while a file in it is still open.
    if (mounted_) {
        ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
}

void TinyFolder::ReadOnly(bool readOnly) {
    // A remount keeps the files and changes only the settings. The flags are given in full again
    // because a remount replaces the old ones.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, "size=64k") != 0) {
        throw std::runtime_error(std::string("cannot remount: ") + std::strerror(errno));
    }
}

void TinyFolder::Full(bool full) {
    const std::string filler = dir_.File("filler");
    if (!full) {
        std::filesystem::remove(filler);
        return;
    }
    std::ofstream out(filler, std::ios::binary);
    // Small blocks, each flushed, make the lack of space show at once and end the loop with hardly
    // any room left.
    const std::string block(512, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
}

Bytes ReadBytes(const std::string& path) {
    // A file that cannot be opened gives empty bytes and no error.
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
        // What is not a small plain file is told by what it is: reading a link to a device, a
        // pipe or a huge sparse file may never end.
        std::string kind;
        // Links must be tested first, because is_regular_file follows them and would take a link
        // to a plain file for the file itself.
        if (entry.is_symlink()) {
            kind = "-> " + std::filesystem::read_symlink(entry).string();
        } else if (!entry.is_regular_file()) {
            kind = entry.is_directory() ? "<folder>" : "<not a file>";
        } else if (entry.file_size() > (1u << 20)) {
            kind = "<" + std::to_string(entry.file_size()) + " bytes>";
        }
        contents[entry.path().filename().string()] =
            kind.empty() ? ReadBytes(entry.path().string()) : BytesOf(kind);
    }
    return contents;
}

void FaultyFiles::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    switch (fault) {
    case Fault::None:
    // Here the content is written as usual; the failure comes later, in Rename.
    case Fault::RenameFails:
        Files::WriteFile(path, bytes);
        return;
    case Fault::WriteFails:
        throw platform::Error(path + ": cannot create: Input/output error");
    case Fault::DiskFullMidway:
        // The first third is really written before the error, for example 100 of 300 bytes, so
        // there is something partial to clean up or leave behind.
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
        // Opening this device works, but each write to it fails with ENOSPC, so the error arises
        // in the real write code.
        const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            throw platform::Error(path + ": cannot create: /dev/full is missing");
        }
        return fd;
    }
    return Files::Create(path);
}

void FaultyFiles::Rename(const std::string& from, const std::string& to) {
    // There are two separate switches: the fault fails each rename while it is set, whereas the
    // counter runs out. With failingRenames at 2 and no fault, two renames fail and the third
    // works.
    if (fault == Fault::RenameFails || failingRenames > 0) {
        failingRenames = failingRenames > 0 ? failingRenames - 1 : 0;
        throw platform::Error(to + ": cannot replace: Input/output error");
    }
    Files::Rename(from, to);
}

Services MakeServices(const std::filesystem::path& folder, int failingRenames) {
    Services s;
    auto log = std::make_unique<platform::CapturingLog>();
    // The plain pointer is taken before the move, which leaves `log` empty. The object stays at
    // its address, so the pointer remains good; files and audio follow the same pattern.
    s.log = log.get();
    s.services.log = std::move(log);
    auto files = std::make_unique<FaultyFiles>(folder);
    s.files = files.get();
    // Must be set before the preferences store is built, so that a rename made while it reads its
    // file already counts.
    s.files->failingRenames = failingRenames;
    s.services.files = std::move(files);
    s.services.preferences = std::make_unique<platform::Preferences>(
        *s.files, *s.log, s.files->PersistentDataPath() + kPreferencesFile);
    auto audio = std::make_unique<platform::HeadlessAudio>();
    s.audio = audio.get();
    s.services.audio = std::move(audio);
    // A fixed seed keeps the random choices the same from run to run.
    s.services.random = std::make_unique<platform::Random>(7);
    return s;
}

} // namespace robust
