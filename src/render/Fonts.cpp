#include "render/Fonts.hpp"

#include "platform/StartupTimes.hpp"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace app {

std::string FindFontFile(const std::string& pattern) {
    const platform::startup::Span timed("font looked up through fontconfig");
    std::string file;
    if (FcInit() == FcFalse) {
        return file;
    }
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (wanted == nullptr) {
        return file;
    }
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

std::string DefaultFontFile(const std::filesystem::path& known) {
    // Asking fontconfig costs milliseconds of reading its configuration at every launch; the
    // file it would find is nearly always where the font's package puts it.
    if (::access(known.c_str(), R_OK) == 0) {
        return known.string();
    }
    return FindFontFile("DejaVu Sans:bold");
}

namespace {
// The size a font given on the command line is tried at before anything is drawn.
constexpr int kFontProbePixels = 16;
} // namespace

Fonts::Fonts(platform::Log& log, std::string fontFile) : log_(log), file_(std::move(fontFile)) {
    const platform::startup::Span timed("text engine started, font found");
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log_.Line(std::string("text engine did not start (") + TTF_GetError() +
                  "); text is not drawn");
        broken_ = true;
    }
    // A font given that cannot be read (missing, not a font, a folder) would leave every text
    // blank: the default one draws them instead.
    if (!file_.empty() && !broken_) {
        if (TTF_Font* font = TTF_OpenFont(file_.c_str(), kFontProbePixels)) {
            TTF_CloseFont(font);
        } else {
            log_.Line("cannot open font " + file_ + " (" + TTF_GetError() +
                      "); drawing the texts with the default font instead");
            file_.clear();
        }
    }
    if (file_.empty()) {
        file_ = DefaultFontFile();
        if (file_.empty() && !broken_) {
            log_.Line("no font found for \"DejaVu Sans:bold\" through fontconfig; text is not "
                      "drawn (give one with --font FILE)");
            broken_ = true;
        }
    }
}

Fonts::~Fonts() {
    if (font_ != nullptr) {
        TTF_CloseFont(font_);
    }
}

TTF_Font* Fonts::At(int pixels) {
    if (broken_) {
        return nullptr;
    }
    if (font_ != nullptr && pixels == pixels_) {
        return font_;
    }
    const platform::startup::Span timed("fonts opened");
    if (font_ == nullptr) {
        font_ = TTF_OpenFont(file_.c_str(), pixels);
        if (font_ == nullptr) {
            log_.Line("cannot open font " + file_ + " (" + TTF_GetError() + "); text is not drawn");
            broken_ = true;
            return nullptr;
        }
        pixels_ = pixels;
    }
    // One face resized rather than one opened for each size: each open one held its own
    // FreeType face and shaping font, about a quarter of a megabyte, and the texts are made
    // into textures once, so the glyphs a resize forgets are seldom wanted again.
    if (pixels != pixels_) {
        if (TTF_SetFontSize(font_, pixels) != 0) {
            log_.Line("cannot size font " + file_ + " at " + std::to_string(pixels) + " px (" +
                      TTF_GetError() + "); text is not drawn");
            broken_ = true;
            return nullptr;
        }
        pixels_ = pixels;
    }
    return font_;
}

} // namespace app
