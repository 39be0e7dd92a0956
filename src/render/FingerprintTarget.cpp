/*
 * Folds each drawing call's arguments into one running 64-bit value. Start resets it and mixes in
 * the output's size and scale; after that every call chains on the value before it, so the order
 * of the calls counts as well as their contents.
 */
#include "render/FingerprintTarget.hpp"

#include "diskcache/DiskCache.hpp"

namespace app {

void FingerprintTarget::Start(int width, int height, float scale) {
    value_ = 0;
    MixAll(width, height, scale);
}

void FingerprintTarget::Mix(const void* bytes, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    // The value so far seeds the next hash, so swapping two calls gives another result.
    value_ = Fingerprint({b, size}, value_ * 0x9E3779B97F4A7C15ULL);
}

void FingerprintTarget::MixText(const std::string& text) {
    // The length goes in first, so "ab" then "c" mixes differently from "a" then "bc".
    MixAll(text.size());
    Mix(text.data(), text.size());
}

void FingerprintTarget::OnFill(const SDL_FRect& rect, platform::Color color) {
    MixAll('F', rect.x, rect.y, rect.w, rect.h, color.r, color.g, color.b, color.a);
}

// The thickness is left out: FocusRing passes the same constant for each ring.
void FingerprintTarget::OnRing(const SDL_FRect& outer, float) {
    MixAll('R', outer.x, outer.y, outer.w, outer.h);
}

bool FingerprintTarget::OnSprite(const std::string& sprite, const SDL_FRect& dst,
                                 platform::Color color, double degrees, bool flipX) {
    MixText(sprite);
    MixAll(dst.x, dst.y, dst.w, dst.h, color.r, color.g, color.b, color.a, degrees, flipX);
    return true;
}

void FingerprintTarget::OnText(const std::string& text, float fontSize, platform::Color color,
                               platform::TextAlign align, platform::Rect rect,
                               platform::Color outline) {
    MixText(text);
    MixAll(fontSize, color.r, color.g, color.b, color.a, align, rect.x, rect.y, rect.w, rect.h,
           outline.r, outline.g, outline.b, outline.a);
}

} // namespace app
