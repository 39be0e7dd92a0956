#include "screens/Options.hpp"

#include "../support/World.hpp"
#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"
#include "match/GameManager.hpp"

#include <gtest/gtest.h>

namespace {

// The services first, then the menu as the game lays it out; the screens it opens are empty.
class Menu : public ::testing::Test {
protected:
    Menu()
        : h(platform::SceneTable{"Boot",
                                 {{"Boot", content::AddServices},
                                  {"Menu", content::BuildMenu},
                                  {"PlayerOneTurn", rpstest::Empty},
                                  {"Stats", rpstest::Empty},
                                  {"Credits", rpstest::Empty}}}) {
        h.audio().mixer = &content::MasterMixer(h.engine());
    }

    // Stores the volumes as a previous launch left them, then opens the menu.
    void Open(float sfx, float music) {
        h.engine().preferences().SetFloat(rps::Sound::kSfxKey, sfx);
        h.engine().preferences().SetFloat(rps::Sound::kMusicKey, music);
        h.engine().Frame(0.02f);
        h.engine().LoadScene("Menu");
        h.Frames(2, 0.02f);
        h.audio().played.clear();
    }

    bool Shown(const std::string& name) const { return h.Object(name).activeSelf(); }

    rpstest::World h;
};

struct DisplayCase {
    float sfx, music;
    bool sfxShown, musicShown;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << "sfx=" << c.sfx << ",music=" << c.music;
}

class MenuDisplay : public Menu, public ::testing::WithParamInterface<DisplayCase> {};

// Only -80 exactly is muted; each pair shows exactly one of its controls.
TEST_P(MenuDisplay, ShowsTheStoredState) {
    const DisplayCase& c = GetParam();
    Open(c.sfx, c.music);
    EXPECT_EQ(Shown("SFX"), c.sfxShown);
    EXPECT_EQ(Shown("muteSFX"), !c.sfxShown);
    EXPECT_EQ(Shown("Music"), c.musicShown);
    EXPECT_EQ(Shown("muteMusic"), !c.musicShown);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuDisplay,
                         ::testing::Values(DisplayCase{0, 0, true, true},
                                           DisplayCase{-80, 0, false, true},
                                           DisplayCase{-79, -80, true, false},
                                           DisplayCase{-80, -80, false, false}));

struct SwitchCase {
    const char* press;
    float sfxBefore, musicBefore;
    const char* shownAfter;
    const char* hiddenAfter;
    const char* key;
    float stored;
    std::vector<std::string> cues;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.press << ",sfx=" << c.sfxBefore << ",music=" << c.musicBefore;
}

class MenuSwitch : public Menu, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MenuSwitch, TurnsThePairOverAndStoresTheLevel) {
    const SwitchCase& c = GetParam();
    Open(c.sfxBefore, c.musicBefore);
    h.Press(c.press, 0.02f);
    EXPECT_TRUE(Shown(c.shownAfter));
    EXPECT_FALSE(Shown(c.hiddenAfter));
    EXPECT_EQ(h.engine().preferences().GetFloat(c.key), c.stored);
    EXPECT_EQ(h.audio().Cues(), c.cues);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuSwitch,
    ::testing::Values(
        SwitchCase{"SFX", 0, 0, "muteSFX", "SFX", rps::Sound::kSfxKey, -80, {}},
        SwitchCase{"muteSFX", -80, 0, "SFX", "muteSFX", rps::Sound::kSfxKey, 0, {"UI2"}},
        SwitchCase{"Music", 0, 0, "muteMusic", "Music", rps::Sound::kMusicKey, -80, {}},
        SwitchCase{"muteMusic", 0, -80, "Music", "muteMusic", rps::Sound::kMusicKey, 0, {}}));

// The click of an unmute is heard: the effects level is back at full when it starts.
TEST_F(Menu, UnmuteSFXPlaysUI2AtFullLevel) {
    Open(-80, 0);
    h.Press("muteSFX", 0.02f);
    ASSERT_EQ(h.audio().played, std::vector<std::string>{"UI2"});
    EXPECT_EQ(h.audio().sfxAtPlay.front(), 0.0f);
}

struct NavigationCase {
    const char* press;
    const char* scene;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.press;
}

class MenuNavigation : public Menu, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(MenuNavigation, GoesThroughTheMatchService) {
    Open(0, 0);
    h.Press(GetParam().press, 0.02f);
    EXPECT_EQ(h.engine().activeScene(), GetParam().scene);
    EXPECT_EQ(h.audio().Cues(), std::vector<std::string>{"UI2"});
}

INSTANTIATE_TEST_SUITE_P(Table, MenuNavigation,
                         ::testing::Values(NavigationCase{"OnePlayer", "PlayerOneTurn"},
                                           NavigationCase{"TwoPlayers", "PlayerOneTurn"},
                                           NavigationCase{"Stats", "Stats"},
                                           NavigationCase{"Credits", "Credits"}));

TEST_F(Menu, ModeButtonsSetTheMode) {
    Open(0, 0);
    h.Press("TwoPlayers", 0.02f);
    EXPECT_TRUE(h.engine().Service<rps::GameManager>()->isTwoPlayer);
    h.engine().LoadScene("Menu");
    h.Frames(2, 0.02f);
    h.Press("OnePlayer", 0.02f);
    EXPECT_FALSE(h.engine().Service<rps::GameManager>()->isTwoPlayer);
}

// The computer's style: the fair computer shows until the player picks the clever one, which is
// remembered beside the volumes and shown from the menu's first frame on.
TEST_F(Menu, TheStyleSwitchTurnsOverAndIsRemembered) {
    Open(0, 0);
    EXPECT_TRUE(Shown("Fair"));
    EXPECT_FALSE(Shown("Clever"));
    EXPECT_FALSE(h.engine().preferences().HasKey(rps::CleverComputer::kStyleKey));

    h.Press("Fair", 0.02f);
    EXPECT_TRUE(Shown("Clever"));
    EXPECT_FALSE(Shown("Fair"));
    EXPECT_EQ(h.engine().preferences().GetFloat(rps::CleverComputer::kStyleKey), 1.0f);
    EXPECT_EQ(h.audio().Cues(), std::vector<std::string>{"UI2"});

    h.engine().LoadScene("Menu");
    h.Frames(2, 0.02f);
    EXPECT_TRUE(Shown("Clever"));
    EXPECT_FALSE(Shown("Fair"));

    h.Press("Clever", 0.02f);
    EXPECT_TRUE(Shown("Fair"));
    EXPECT_FALSE(Shown("Clever"));
    EXPECT_EQ(h.engine().preferences().GetFloat(rps::CleverComputer::kStyleKey), 0.0f);
}

} // namespace
