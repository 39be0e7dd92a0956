/*
 * Blinks two texts from a countdown run down each frame and fades a widget group in a coroutine.
 * The first frame settles whether this instance persists across scene loads or is destroyed as a
 * duplicate. FadeCanvasGroup only creates the fade; FadeOut hands it to StartTask to run.
 */
#include "frontend/SplashScreenControl.hpp"

#include "platform/Engine.hpp"
#include "platform/FloatClock.hpp"

namespace rps {

namespace {

// A free coroutine rather than a member one: its frame holds checked references, so a fade
// that outlives its owner or its group never touches freed memory.
platform::Task Fade(platform::Ref<SplashScreenControl> owner,
                    platform::Ref<platform::WidgetGroup> cg, float start, float end,
                    float lerpTime) {
    // Fetched once, so later steps need not go through owner, which may be gone by then.
    platform::Engine& engine = owner->engine();
    const double epoch = platform::FloatClockEpoch(engine.time());
    const float timeStartedLerping = platform::FloatClock(engine.time(), epoch);
    while (true) {
        const float timeSinceStarted =
            platform::FloatClock(engine.time(), epoch) - timeStartedLerping;
        const float percentDone = timeSinceStarted / lerpTime;
        // Fading from 0.8 to 0 over 0.5 seconds gives t 0.5 and alpha 0.4 after 0.25 seconds. With
        // lerpTime 0 the first step is 0 / 0, which fails the comparison and counts as 0; once the
        // clock moves, t is 1.
        const float t = percentDone > 0 ? (percentDone < 1 ? percentDone : 1.0f) : 0.0f;
        const float currentValue = start + (end - start) * t;
        cg->alpha = currentValue;
        if (percentDone >= 1) {
            // The owner may have been destroyed, or its splash replaced, while the fade ran.
            if (const SplashScreenControl* self = owner.get();
                self != nullptr && self->splash == cg) {
                cg->object().SetActive(false);
            }
            co_return;
        }
        co_await platform::WaitForEndOfFrame{};
    }
}

} // namespace

void SplashScreenControl::OnFirstFrame() {
    if (engine().RegisterService(*this)) {
        engine().DontDestroyOnLoad(object());
    } else {
        engine().Destroy(object());
    }
    text->object().SetActive(false);
    textShadow->object().SetActive(false);
}

void SplashScreenControl::OnFrame() {
    waitForShow -= engine().deltaTime();
    ChangeText();
}

void SplashScreenControl::ChangeText() {
    // The texts start hidden and appear only once the countdown drops below 0, so the first cycle
    // shows nothing.
    if (waitForShow < 0) {
        textShadow->object().SetActive(true);
        text->object().SetActive(true);
        // Not 1 plus the overshoot: each cycle runs a little over a second.
        waitForShow = 1;
    } else if (waitForShow < 0.5f && waitForShow > 0) {
        textShadow->object().SetActive(false);
        text->object().SetActive(false);
    }
}

void SplashScreenControl::FadeOut() {
    const float alpha = splash->alpha;
    StartTask(FadeCanvasGroup(splash, alpha, 0, 0.5f));
}

platform::Task SplashScreenControl::FadeCanvasGroup(platform::Ref<platform::WidgetGroup> cg,
                                                    float start, float end, float lerpTime) {
    return Fade(platform::Ref<SplashScreenControl>(this), std::move(cg), start, end, lerpTime);
}

} // namespace rps
