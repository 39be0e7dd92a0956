#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"
#include "frontend/NextScene.hpp"
#include "frontend/SplashScreenControl.hpp"
#include "match/SceneNames.hpp"

namespace content {

namespace {

constexpr platform::Color kShadow{0.05f, 0.05f, 0.15f, 0.8f};
constexpr platform::Color kClear{0, 0, 0, 0};

// The splash: kept across loads by its controller, it lies over the menu until a tap anywhere,
// or any key or gamepad button, fades it out; until it has faded nothing under it takes input.
void MakeSplash(platform::Engine& engine) {
    auto& root = engine.CreateObject("Splash");
    root.rect = platform::Rect{0, 0, platform::kCanvasWidth, platform::kCanvasHeight};
    auto& group = root.AddComponent<platform::WidgetGroup>();
    group.sortOrder = 1;
    group.modal = true;
    auto& control = root.AddComponent<rps::SplashScreenControl>();
    auto& tap = root.AddComponent<platform::Button>();
    tap.command = "SplashScreenControl.FadeOut";
    tap.onClick = Call(control, [](rps::SplashScreenControl& c, const std::string&) {
        c.FadeOut();
        // Dismissed before the intro timer brought the menu: the menu comes now, so that the
        // fade uncovers it and the next click finds its buttons.
        if (c.engine().activeScene() == kFirstScene) {
            c.engine().LoadScene(rps::scene::kMenu);
        }
    });
    // The whole canvas is the button; only its children are seen.
    tap.sprite.clear();
    tap.color = kClear;

    MakeImage(engine, "SplashBackdrop", {0, 0, platform::kCanvasWidth, platform::kCanvasHeight},
              "backdrop", &root);
    MakeImage(engine, "TitleImage", {490, 70, 300, 230}, "title", &root);
    MakeText(engine, "Title", {140, 310, 1000, 150}, "RPS DUEL", 130, kYellow, &root);
    const std::string invite =
        engine.Setting(kPointerSetting) == kMouseDevice ? "CLICK OR PRESS ANY KEY" : "TAP TO START";
    // The shadow first, so that the text is drawn over it.
    auto& shadow = MakeText(engine, "textShadow", {244, 544, 800, 80}, invite, 56, kShadow, &root);
    auto& text = MakeText(engine, "text", {240, 540, 800, 80}, invite, 56, kWhite, &root);

    control.splash = &group;
    control.text = &text;
    control.textShadow = &shadow;
}

} // namespace

// The first scene: the persistent services, the splash and the intro timer that moves on to the
// menu underneath it.
void BuildSplash(platform::Engine& engine) {
    AddServices(engine);
    engine.CreateObject("NextScene").AddComponent<rps::NextScene>();
    MakeBackdrop(engine);
    MakeSplash(engine);
}

} // namespace content
