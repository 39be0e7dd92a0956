#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// The menu's controller: two mute switches and the computer's style, each a pair of controls of
// which one is shown, and the navigation commands, which it forwards to the match service.
class Options : public platform::Component {
public:
    platform::Ref<platform::Button> Music;
    platform::Ref<platform::Button> SFX;
    platform::Ref<platform::Button> muteSFX;
    platform::Ref<platform::Button> muteMusic;
    // Shown while the fair computer plays (the default), and while the clever one does.
    platform::Ref<platform::Button> Fair;
    platform::Ref<platform::Button> Clever;
    float master = 0;
    // The volumes the sound service held on the first frame; -80 exactly counts as muted.
    float sfx = 0;
    float music = 0;

    static constexpr float kMuted = -80;

    // Shows muteSFX instead of SFX and stores the mute level; plays nothing.
    void MuteSFX();
    // Shows SFX instead of muteSFX, stores full level, then plays UI2 so the click is heard.
    void UnmuteSFX();
    // Shows muteMusic instead of Music and stores the mute level.
    void MuteMusic();
    // Shows Music instead of muteMusic and stores full level; plays nothing.
    void UnmuteMusic();
    // Shows Clever instead of Fair and picks the clever computer; plays UI2.
    void ToClever();
    // Shows Fair instead of Clever and picks the fair computer; plays UI2.
    void ToFair();
    void PlayUI2();
    void PlayUI4();
    // Opens the credits through the match service.
    void ToCredits();
    // Opens the statistics screen through the match service.
    void ToStats();
    // Starts a duo match when twoPlayer is true, a solo match otherwise.
    void NumberOfPlayers(bool twoPlayer);

protected:
    void OnFirstFrame() override;
};

} // namespace rps
