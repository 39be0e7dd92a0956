#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Task.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// The splash: blinks its text and the text's shadow on a cycle of about a second and fades out
// on command. Persistent: registers on its first frame; a later duplicate destroys its object.
class SplashScreenControl : public platform::Component {
public:
    platform::Ref<platform::WidgetGroup> splash;
    platform::Ref<platform::Text> text;
    platform::Ref<platform::Text> textShadow;
    // Blink countdown: shown from 1 down to 0.5, hidden from 0.5 down to 0.
    float waitForShow = 1;

    // Fades splash from its current alpha to 0 over half a second, then deactivates it.
    void FadeOut();
    // A fade of cg from start to end over lerpTime seconds of engine clock, stepping at the end
    // of every frame; not yet started. Only a fade of splash deactivates anything.
    platform::Task FadeCanvasGroup(platform::Ref<platform::WidgetGroup> cg, float start, float end,
                                   float lerpTime);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ChangeText();
};

} // namespace rps
