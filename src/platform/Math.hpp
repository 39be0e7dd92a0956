#pragma once

#include <cmath>

namespace platform {

// A point or direction in scene units, single precision like everything the game computes.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

// (red, green, blue, alpha), each from 0 to 1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    friend bool operator==(Color, Color) = default;
};

// A widget's box on the 1280 x 720 logical canvas, in pixels from the top left corner.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

// Euclidean distance, in single precision.
inline float Distance(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// a + (b - a) * t with t first clamped to [0, 1]; a NaN t counts as 0.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = t > 0 ? (t < 1 ? t : 1.0f) : 0.0f;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// An angle in degrees brought into [0, 360).
inline float NormalizeDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // fmod of a tiny negative value plus 360 rounds up to 360 itself.
    return r >= 360.0f ? 0.0f : r;
}

} // namespace platform
