#pragma once

// The result screen's clash effects as numbers: worked out by the game side each frame and drawn
// by the renderer through the scene's camera, so neither needs the other.

#include "platform/Engine.hpp"

#include <utility>
#include <vector>

namespace app {

struct Spark {
    platform::Vec3 at;
    float size = 0; // scene units
    float degrees = 0;
    platform::Color color;
};

struct StageEffects {
    // Drawn-only moves: the camera's shake, and the settle of a track that stopped short.
    platform::Vec3 cameraShift;
    // How far each body is drawn from its node.
    std::vector<std::pair<const platform::Node*, platform::Vec3>> bodyShift;
    float flash = 0; // white over the scene, 0-1
    std::vector<Spark> sparks;
    // Rings round the winner (both fighters after a draw): centre, radius and opacity.
    struct Ring {
        platform::Vec3 at;
        float radius = 0;
        float alpha = 0;
        platform::Color color;
    };
    std::vector<Ring> rings;
    // The crowd on its feet: 0 seated, 1 fully up; and the seconds it has cheered, which set
    // each figure's bounce, so a paused game holds them where they are.
    float cheer = 0;
    float cheerSeconds = 0;

    [[nodiscard]] platform::Vec3 ShiftOf(const platform::Node& node) const {
        for (const auto& [shifted, by] : bodyShift) {
            if (shifted == &node) {
                return by;
            }
        }
        return {};
    }
};

} // namespace app
