#pragma once

#include <filesystem>

namespace platform {

// The user's home folder: $HOME when set, else the user database's entry for this user; empty
// when neither is known.
std::filesystem::path HomeFolder();

// One of the XDG base folders: the variable's value when it is an absolute path (a relative one
// is ignored, as the XDG Base Directory rules ask), else `underHome` in the home folder; empty
// when neither is known.
std::filesystem::path XdgFolder(const char* variable, const std::filesystem::path& underHome);

// $XDG_DATA_HOME, else ~/.local/share: where the player's data lives.
std::filesystem::path DataHome();
// $XDG_CONFIG_HOME, else ~/.config: where settings live.
std::filesystem::path ConfigHome();
// $XDG_CACHE_HOME, else ~/.cache: what may be deleted at any time.
std::filesystem::path CacheHome();

} // namespace platform
