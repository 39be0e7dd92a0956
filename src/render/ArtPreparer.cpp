#include "render/ArtPreparer.hpp"

#include <algorithm>
#include <vector>

namespace app {

void ArtPreparer::Entered(const std::string& scene) {
    preparedFor_.clear();
    textures_.ReleaseHolds();
    if (const ScreenPlan::Art* art = plan_.ArtOf(scene)) {
        for (const auto& [sprite, step] : *art) {
            textures_.Hold(SpriteKey(sprite, step));
        }
    }
    if (const auto* texts = plan_.TextsOf(scene)) {
        for (const TextLook& look : *texts) {
            textures_.Hold(TextKey(look));
        }
    }
}

bool ArtPreparer::Affords(std::size_t bytes, double secondsLeft) {
    if (static_cast<double>(bytes) * secondsPerByte_ <= secondsLeft || putOff_ >= 30) {
        putOff_ = 0;
        return true;
    }
    ++putOff_;
    return false;
}

void ArtPreparer::Took(std::size_t bytes, std::chrono::steady_clock::duration spent) {
    if (bytes < (std::size_t{64} << 10)) {
        return; // too small to tell the rate from the call's own cost
    }
    // The latest rates weigh most, and a slow one at once: a machine that is busy for a while
    // makes the steps smaller until it is not.
    const double rate = std::chrono::duration<double>(spent).count() / static_cast<double>(bytes);
    secondsPerByte_ = std::max(rate, 0.8 * secondsPerByte_ + 0.2 * rate);
}

bool ArtPreparer::StartNextPicture(const std::string& shown) {
    const std::vector<std::string> coming = plan_.ComingScreens(shown);
    // The screens that may come next are made ready on the GPU.
    for (const std::string& scene : coming) {
        const ScreenPlan::Art* art = plan_.ArtOf(scene);
        if (art == nullptr) {
            continue;
        }
        for (const auto& [sprite, step] : *art) {
            const SvgSource& source = sources_.Get(sprite);
            if (!source.ok) {
                continue;
            }
            const std::string key = SpriteKey(sprite, step);
            if (CachedTexture* cached = textures_.Find(key)) {
                // Counted as drawn now, so it stays until that screen has come and gone.
                cached->lastUsed = textures_.frame();
                cached->forNext = true;
                continue;
            }
            int w = 0;
            int h = 0;
            StepSize(source, step, w, h);
            if (PictureMaker::Fits(w, h)) {
                pictures_.Start(key, source, w, h, false);
                return true;
            }
        }
    }
    // The screens after those are rasterised into the disk cache only, so that a screen whose
    // art takes longer to rasterise than the one before it is shown (the menu's, before the
    // result screen) finds it there to read.
    for (const std::string& scene : coming) {
        const std::set<std::string>* after = plan_.Following(scene);
        if (!pictures_.keepsOnDisk() || after == nullptr) {
            continue;
        }
        for (const std::string& later : *after) {
            const ScreenPlan::Art* art = plan_.ArtOf(later);
            if (later == shown || art == nullptr ||
                std::find(coming.begin(), coming.end(), later) != coming.end()) {
                continue;
            }
            for (const auto& [sprite, step] : *art) {
                const SvgSource& source = sources_.Get(sprite);
                const std::string key = SpriteKey(sprite, step);
                if (!source.ok || textures_.Contains(key) || !onDisk_.insert(key).second) {
                    continue;
                }
                int w = 0;
                int h = 0;
                StepSize(source, step, w, h);
                if (PictureMaker::Fits(w, h)) {
                    pictures_.Start(key, source, w, h, true);
                    return true;
                }
            }
        }
    }
    return false;
}

bool ArtPreparer::NextText(const std::string& shown) {
    // The shown screen's own come first: those it has yet to show (a blink, a winner's line).
    std::vector<std::string> screens = plan_.ComingScreens(shown);
    screens.insert(screens.begin(), shown);
    for (const std::string& scene : screens) {
        const auto* texts = plan_.TextsOf(scene);
        if (texts == nullptr) {
            continue;
        }
        for (const TextLook& look : *texts) {
            const bool missing = !textures_.Contains(TextKey(look));
            if (CachedTexture* cached = texts_.Texture(look, true)) {
                cached->forNext = true;
            }
            if (missing) {
                return true;
            }
        }
    }
    return false;
}

bool ArtPreparer::Next(const std::string& shown, double secondsLeft) {
    // Pictures read or rasterised on the side are only handed to the GPU here, on the
    // renderer's thread, and a big one over several calls.
    if (pictures_.uploading()) {
        const std::size_t bytes = std::min(kUploadBytesPerCall, pictures_.UploadBytesLeft());
        if (!Affords(bytes, secondsLeft)) {
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        pictures_.ContinueUpload(kUploadBytesPerCall);
        Took(bytes, std::chrono::steady_clock::now() - start);
        return true;
    }
    if (pictures_.WorkDone()) {
        // Making a texture costs about what filling it does, in one go.
        if (!Affords(pictures_.workBytes(), secondsLeft)) {
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        const std::size_t bytes = pictures_.workBytes();
        pictures_.Take(false);
        if (pictures_.uploading()) {
            Took(bytes, std::chrono::steady_clock::now() - start);
        }
        return true;
    }
    if (shown.empty() || (preparedFor_ == shown && preparedAtArt_ == plan_.artLearnt())) {
        return false;
    }
    const bool working = pictures_.working() || StartNextPicture(shown);
    // A text costs a millisecond or two; none is begun late in a frame.
    if (secondsLeft > 0.003 && NextText(shown)) {
        return true;
    }
    if (!working && secondsLeft > 0.003) {
        preparedFor_ = shown;
        preparedAtArt_ = plan_.artLearnt();
    }
    return false;
}

} // namespace app
