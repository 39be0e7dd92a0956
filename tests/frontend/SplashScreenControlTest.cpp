#include "frontend/SplashScreenControl.hpp"

#include "../support/World.hpp"
#include "content/Scenes.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using rps::SplashScreenControl;

// The game's first scene; the menu it moves on to is empty.
class Splash : public ::testing::Test {
protected:
    Splash()
        : h(platform::SceneTable{
              content::kFirstScene,
              {{content::kFirstScene, content::BuildSplash}, {"Menu", rpstest::Empty}}}) {}

    // Text and shadow blink together; a frame where they differ is a fault of its own.
    bool TextsShown() {
        const bool text = h.Object("text").activeSelf();
        EXPECT_EQ(h.Object("textShadow").activeSelf(), text) << "frame " << h.engine().frameCount();
        return text;
    }

    // One letter per frame: 'S' shown, '.' hidden.
    std::string Timeline(int frames, float dt) {
        std::string line;
        for (int i = 0; i < frames; ++i) {
            h.engine().Frame(dt);
            line += TextsShown() ? 'S' : '.';
        }
        return line;
    }

    SplashScreenControl& Control() {
        return *h.Object("Splash").GetComponent<SplashScreenControl>();
    }
    platform::WidgetGroup& Group() {
        return *h.Object("Splash").GetComponent<platform::WidgetGroup>();
    }

    rpstest::World h;
};

TEST_F(Splash, RegistersAndStaysOverTheMenu) {
    h.engine().Frame(0.02f);
    EXPECT_EQ(h.engine().Service<SplashScreenControl>().get(), &Control());
    h.engine().LoadScene("Menu");
    h.engine().Frame(0.02f);
    ASSERT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_TRUE(h.Object("Splash").activeInHierarchy());
    EXPECT_EQ(h.engine().Service<SplashScreenControl>().get(), &Control());
}

// At 60 frames a second: hidden for a second, then shown and hidden by turns of about half a
// second; the menu's load at 3.3 s changes nothing.
TEST_F(Splash, BlinksAtSixtyFramesASecond) {
    const std::string line = Timeline(400, 1.0f / 60);
    std::vector<std::size_t> changes;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] != line[i - 1]) {
            changes.push_back(i + 1); // frame numbers start at 1
        }
    }
    EXPECT_EQ(line.front(), '.');
    EXPECT_EQ(changes,
              (std::vector<std::size_t>{61, 92, 122, 153, 183, 214, 244, 275, 305, 336, 366, 397}));
    EXPECT_EQ(h.engine().activeScene(), "Menu");
}

struct BlinkCase {
    float dt;
    std::string timeline;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const BlinkCase& c, std::ostream* os) {
    *os << "dt=" << c.dt;
}

class SplashBlink : public Splash, public ::testing::WithParamInterface<BlinkCase> {};

// A countdown landing on exactly 0 changes nothing; the texts change in the frame it falls
// below. Landing on exactly 0.5 keeps them shown.
TEST_P(SplashBlink, FollowsTheCountdown) {
    EXPECT_EQ(Timeline(static_cast<int>(GetParam().timeline.size()), GetParam().dt),
              GetParam().timeline);
}

INSTANTIATE_TEST_SUITE_P(Table, SplashBlink,
                         ::testing::Values(BlinkCase{0.5f, "..SSSSSS"},
                                           BlinkCase{0.25f, "....SSS..SSS..S"}));

// Frames of 1/8 s: the fade's steps fall on 0, 1/8, 1/4, 3/8 and 1/2 s after the tap.
TEST_F(Splash, FadeOutReachesHalfAtAQuarterAndDeactivatesAtHalfASecond) {
    h.engine().Frame(0.125f);
    h.Press("Splash", 0.125f);
    EXPECT_EQ(Group().alpha, 1.0f);
    const std::vector<float> alphas{0.75f, 0.5f, 0.25f};
    for (float alpha : alphas) {
        h.engine().Frame(0.125f);
        EXPECT_EQ(Group().alpha, alpha);
        EXPECT_TRUE(h.Object("Splash").activeSelf());
    }
    h.engine().Frame(0.125f);
    EXPECT_EQ(Group().alpha, 0.0f);
    EXPECT_FALSE(h.Object("Splash").activeSelf());
    EXPECT_TRUE(h.LogLines().empty());
}

TEST_F(Splash, FadeStartsFromTheCurrentAlpha) {
    h.engine().Frame(0.125f);
    Group().alpha = 0.5f;
    h.Press("Splash", 0.125f);
    h.Frames(2, 0.125f);
    EXPECT_EQ(Group().alpha, 0.25f);
}

// A fade built for another group only fades it; and building it runs nothing yet.
TEST_F(Splash, FadeOfAnotherGroupDeactivatesNothing) {
    auto& other = h.engine().CreateObject("Other").AddComponent<platform::WidgetGroup>();
    h.engine().Frame(0.125f);
    platform::Task fade = Control().FadeCanvasGroup(&other, 1, 0, 0.5f);
    EXPECT_EQ(other.alpha, 1.0f);
    h.engine().Frame(0.125f);
    EXPECT_EQ(other.alpha, 1.0f);
    Control().StartTask(std::move(fade));
    h.Frames(4, 0.125f);
    EXPECT_EQ(other.alpha, 0.0f);
    EXPECT_TRUE(other.object().activeSelf());
    EXPECT_TRUE(h.Object("Splash").activeSelf());
    EXPECT_EQ(Group().alpha, 1.0f);
}

// A second splash in a later scene removes itself; the first stays registered.
TEST(SplashDuplicate, DestroysItsOwnObject) {
    rpstest::World h(platform::SceneTable{
        content::kFirstScene,
        {{content::kFirstScene, content::BuildSplash},
         {"Menu", rpstest::Empty},
         {"Again", [](platform::Engine& engine) {
              auto& o = engine.CreateObject("Duplicate");
              auto& c = o.AddComponent<SplashScreenControl>();
              c.text = &engine.CreateObject("t", &o).AddComponent<platform::Text>();
              c.textShadow = &engine.CreateObject("s", &o).AddComponent<platform::Text>();
          }}}});
    h.engine().Frame(0.02f);
    const SplashScreenControl* first = h.engine().Service<SplashScreenControl>().get();
    h.engine().LoadScene("Again");
    h.Frames(2, 0.02f);
    EXPECT_EQ(h.engine().Find("Duplicate"), nullptr);
    EXPECT_EQ(h.engine().Service<SplashScreenControl>().get(), first);
}

} // namespace
