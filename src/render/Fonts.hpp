#pragma once

#include "platform/Engine.hpp"

#include <SDL2/SDL_ttf.h>
#include <filesystem>
#include <string>

namespace app {

// The font file fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty if none.
std::string FindFontFile(const std::string& pattern);

// Where Debian's fonts-dejavu-core puts DejaVu Sans Bold.
inline constexpr const char* kDejaVuSansBoldFile =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The game's font: `known` when it is there to read, else DejaVu Sans Bold through fontconfig
// (empty if none).
std::string DefaultFontFile(const std::filesystem::path& known = kDejaVuSansBoldFile);

// The game's font, at whichever pixel size it is drawn at. A font engine that does not start, or
// a font that cannot be found or opened, is reported once in one line; text is then not drawn.
class Fonts {
public:
    // fontFile empty, or one that cannot be opened as a font (reported in one line):
    // DefaultFontFile().
    Fonts(platform::Log& log, std::string fontFile);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font at a pixel size, opened when first asked for; nullptr when text cannot be drawn.
    // One font serves every size: what is returned keeps its size until the next call.
    TTF_Font* At(int pixels);

private:
    platform::Log& log_;
    std::string file_;
    bool broken_ = false;
    TTF_Font* font_ = nullptr;
    int pixels_ = 0;
};

} // namespace app
