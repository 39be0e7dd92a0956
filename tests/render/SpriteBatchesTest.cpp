#include "render/SpriteBatches.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Two textures, never drawn: only told apart.
int textureA = 0;
int textureB = 0;
SDL_Texture* const kA = reinterpret_cast<SDL_Texture*>(&textureA);
SDL_Texture* const kB = reinterpret_cast<SDL_Texture*>(&textureB);

void AddQuad(app::SpriteBatches& batches, SDL_Texture* texture, SDL_FRect box,
             SDL_Color colour = {255, 255, 255, 255}) {
    const float x1 = box.x + box.w;
    const float y1 = box.y + box.h;
    const SDL_FPoint corners[4] = {{box.x, box.y}, {x1, box.y}, {box.x, y1}, {x1, y1}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    batches.Add(texture, box, corners, uv, colour);
}

// The batches as "A2 B1": each one's texture and how many quads it holds.
std::string Shape(const app::SpriteBatches& batches) {
    std::string shape;
    for (const auto& batch : batches.batches()) {
        shape += shape.empty() ? "" : " ";
        shape += batch.texture == kA ? "A" : "B";
        shape += std::to_string(batch.vertices.size() / 4);
    }
    return shape;
}

TEST(SpriteBatches, QuadsShareADrawUnlessAQuadOfAnotherTextureBetweenThemOverlaps) {
    struct Quad {
        SDL_Texture* texture;
        SDL_FRect box;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        const char* shape;
    };
    const Case cases[] = {
        {"apart, in turns",
         {{kA, {0, 0, 10, 10}}, {kB, {20, 0, 10, 10}}, {kA, {40, 0, 10, 10}}},
         "A2 B1"},
        // The second A lies on the B drawn before it: it must stay above it.
        {"over the other",
         {{kA, {0, 0, 10, 10}}, {kB, {5, 0, 10, 10}}, {kA, {12, 0, 10, 10}}},
         "A1 B1 A1"},
        // Tiles of two pictures side by side, as the rail's boards are.
        {"edges shared",
         {{kA, {0, 0, 10, 10}}, {kB, {10, 0, 10, 10}}, {kA, {20, 0, 10, 10}}, {kB, {30, 0, 5, 5}}},
         "A2 B2"},
        // Once split, later quads go to the latest batch of their texture.
        {"after a split",
         {{kA, {0, 0, 10, 10}},
          {kB, {5, 0, 10, 10}},
          {kA, {12, 0, 10, 10}},
          {kB, {100, 0, 10, 10}},
          {kA, {200, 0, 10, 10}}},
         "A1 B2 A2"},
        // Under a quad of another texture only where their boxes meet, not their bounds.
        {"inside the bounds, not on a quad",
         {{kA, {0, 0, 10, 10}}, {kB, {0, 0, 5, 5}}, {kB, {30, 30, 5, 5}}, {kA, {10, 10, 10, 10}}},
         "A2 B2"},
    };
    app::SpriteBatches batches;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batches.Clear();
        for (const Quad& q : c.quads) {
            AddQuad(batches, q.texture, q.box);
        }
        EXPECT_EQ(Shape(batches), c.shape);
    }
}

TEST(SpriteBatches, EachQuadKeepsItsCornersColourAndTheCopysDiagonal) {
    app::SpriteBatches batches;
    AddQuad(batches, kA, {0, 0, 4, 4});
    AddQuad(batches, kA, {10, 0, 2, 6}, {10, 20, 30, 40});
    ASSERT_EQ(batches.batches().size(), 1u);
    const auto& batch = batches.batches()[0];
    ASSERT_EQ(batch.vertices.size(), 8u);
    EXPECT_EQ(batch.vertices[7].position.x, 12);
    EXPECT_EQ(batch.vertices[7].position.y, 6);
    EXPECT_EQ(batch.vertices[5].tex_coord.x, 1);
    EXPECT_EQ(batch.vertices[5].tex_coord.y, 0);
    EXPECT_EQ(batch.vertices[6].color.b, 30);
    EXPECT_EQ(batch.indices, (std::vector<int>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

} // namespace
