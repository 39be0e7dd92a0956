#pragma once

#include "render/FrameTarget.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// Frames that only mix what they would draw, and where, into a fingerprint: two equal
// fingerprints mean the same picture, so a still screen need not be drawn again. Nothing is
// drawn, made or learnt.
class FingerprintTarget final : public FrameTarget {
public:
    // Starts a fingerprint of frames drawn on an output of width x height pixels at `scale`.
    void Start(int width, int height, float scale);
    std::uint64_t value() const { return value_; }

    void BeginFrame(const std::string&) override {}
    void EndFrame(const std::string&) override {}

private:
    void OnFill(const SDL_FRect& rect, platform::Color color) override;
    void OnRing(const SDL_FRect& outer, float thick) override;
    bool OnSprite(const std::string& sprite, const SDL_FRect& dst, platform::Color color,
                  double degrees, bool flipX) override;
    void OnText(const std::string& text, float fontSize, platform::Color color,
                platform::TextAlign align, platform::Rect rect, platform::Color outline) override;

    void Mix(const void* bytes, std::size_t size);
    template <class... T> void MixAll(const T&... values) { (Mix(&values, sizeof values), ...); }
    void MixText(const std::string& text);

    std::uint64_t value_ = 0;
};

} // namespace app
