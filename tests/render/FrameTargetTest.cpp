/*
 * Checks what the public drawing calls of app::FrameTarget pass on to the private hooks that a
 * target overrides. A recording target turns the hook calls into text lines, so one list shows
 * which draws got through, in what order and with which ring geometry.
 */
#include "render/FrameTarget.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records what reaches it, one line a call.
class RecordingTarget final : public app::FrameTarget {
public:
    void BeginFrame(const std::string&) override {}
    void EndFrame(const std::string&) override {}
    std::vector<std::string> calls;

private:
    void OnFill(const SDL_FRect&, platform::Color) override { calls.emplace_back("fill"); }
    // The floats are cut to whole numbers so that the line can be compared as exact text.
    void OnRing(const SDL_FRect& outer, float thick) override {
        calls.push_back("ring " + std::to_string(static_cast<int>(outer.x)) + " " +
                        std::to_string(static_cast<int>(outer.y)) + " " +
                        std::to_string(static_cast<int>(outer.w)) + " " +
                        std::to_string(static_cast<int>(outer.h)) + " " +
                        std::to_string(static_cast<int>(thick)));
    }
    bool OnSprite(const std::string& sprite, const SDL_FRect&, platform::Color, double,
                  bool) override {
        calls.push_back("sprite " + sprite);
        // Returning false lets the test tell a draw skipped before the hook, which gives true,
        // from one that reached it.
        return false;
    }
    void OnText(const std::string& text, float, platform::Color, platform::TextAlign,
                platform::Rect, platform::Color) override {
        calls.push_back("text " + text);
    }
};

TEST(FrameTarget, DrawingThatWouldShowNothingReachesNoTarget) {
    RecordingTarget target;
    const platform::Color clear{1, 1, 1, 0};
    const platform::Color shown{1, 1, 1, 0.5f};
    target.Fill({0, 0, 1280, 720}, clear);
    // Nothing to draw counts as drawn: a button's box is not filled in place of its picture.
    EXPECT_TRUE(target.Sprite("clear", {0, 0, 100, 100}, clear));
    // A side of 0.5 is skipped here even though the other is 100, while 0.6 by 0.6 below is passed
    // on.
    EXPECT_TRUE(target.Sprite("thin", {0, 0, 0.5f, 100}, shown));
    EXPECT_TRUE(target.Sprite("flat", {0, 0, 100, 0.4f}, shown));
    target.Text("clear", 20, clear, platform::TextAlign::Center, {0, 0, 100, 20});
    EXPECT_TRUE(target.calls.empty());

    target.Fill({0, 0, 1, 1}, shown);
    EXPECT_FALSE(target.Sprite("shown", {0, 0, 0.6f, 0.6f}, shown));
    target.Text("shown", 20, shown, platform::TextAlign::Center, {0, 0, 100, 20});
    // The ring stands 4 pixels off the box, 4 pixels thick.
    target.FocusRing({100, 200, 300, 50});
    // The gap and the thickness add 8 on each side: x is 100 - 8 = 92, y is 200 - 8 = 192, the
    // width 300 + 16 = 316 and the height 50 + 16 = 66.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"fill", "sprite shown", "text shown",
                                                      "ring 92 192 316 66 4"}));
}

} // namespace
