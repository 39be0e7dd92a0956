/*
 * Creates the objects and widgets that scenes are put together from: texts, images and buttons,
 * and from these the choice buttons, the questions and the pause controls. Parts that appear later
 * are built in full and switched off, so that a handler only has to switch them on. Those handlers
 * run long after the builder has returned, so they hold the objects they switch through
 * platform::Ref. Layers are settled by sort order: the pause lies at 1, a question at 2.
 */
#include "content/Build.hpp"

#include "content/SettingsPanel.hpp"

namespace content {

platform::Text& MakeText(platform::Engine& engine, const std::string& name, platform::Rect rect,
                         const std::string& text, float fontSize, platform::Color color,
                         platform::Object* parent) {
    auto& object = engine.CreateObject(name, parent);
    object.rect = rect;
    auto& widget = object.AddComponent<platform::Text>();
    widget.text = text;
    widget.fontSize = fontSize;
    widget.color = color;
    return widget;
}

platform::Image& MakeImage(platform::Engine& engine, const std::string& name, platform::Rect rect,
                           const platform::Sprite& sprite, platform::Object* parent) {
    auto& object = engine.CreateObject(name, parent);
    object.rect = rect;
    auto& image = object.AddComponent<platform::Image>();
    image.sprite = sprite;
    return image;
}

platform::Button& MakeButton(platform::Engine& engine, const std::string& name, platform::Rect rect,
                             const std::string& caption, const std::string& command,
                             std::function<void(const std::string&)> onClick,
                             const std::string& argument, platform::Object* parent) {
    auto& object = engine.CreateObject(name, parent);
    object.rect = rect;
    auto& button = object.AddComponent<platform::Button>();
    button.command = command;
    button.onClick = std::move(onClick);
    button.argument = argument;
    // The caption keeps clear of the button's rounded ends.
    const float inset = rect.h * 0.35f;
    // The caption's rect is in the same coordinates as the button's, not relative to it. A button
    // of 400 by 70 gets an inset of 24.5, a caption 351 wide and a font size of 31.5. The caption
    // must stay the first child, where CaptionOf looks for it.
    MakeText(engine, name + "Text", {rect.x + inset, rect.y, rect.w - 2 * inset, rect.h}, caption,
             rect.h * 0.45f, kWhite, &object);
    return button;
}

// Takes the first child and its text without a check, so the button must have a caption made
// before anything else was hung on it.
platform::Text& CaptionOf(platform::Button& button) {
    return *button.object().children().front()->GetComponent<platform::Text>();
}

platform::Button& MakeChoiceButton(platform::Engine& engine, rules::Hand hand, float x,
                                   const std::string& command,
                                   std::function<void(const std::string&)> onClick) {
    // Object name, caption and picture come from one entry, looked up by the hand's value. The
    // result is used without a check, so the hand must be one the rules have names for.
    const rules::HandNames& names = *rules::NamesOf(rules::ValueOf(hand));
    const std::string name(names.object);
    const std::string argument = std::to_string(rules::ValueOf(hand));
    const platform::Rect box{x, 300, 280, 300};
    auto& object = engine.CreateObject(name);
    object.rect = box;
    auto& button = object.AddComponent<platform::Button>();
    button.command = command + argument + ")";
    button.onClick = std::move(onClick);
    button.argument = argument;
    // Returns an empty string for a text that gives a hand, and otherwise the reason for refusing
    // it.
    button.checkArgument = [](const std::string& given) {
        return rules::HandFromText(given) ? std::string()
                                          : "a hand is 1 (scissors), 2 (paper) or 3 (rock)";
    };
    // Made directly rather than through MakeButton, whose caption would take the button's whole
    // height. In the box from 300 to 600 the picture takes 320 to 520 and the caption 530 to 590.
    MakeText(engine, name + "Text", {x, 530, 280, 60}, std::string(names.caption), 40, kWhite,
             &object);
    MakeImage(engine, name + "Hand", {x + 40, 320, 200, 200}, std::string(names.picture), &object);
    return button;
}

void MakeBackdrop(platform::Engine& engine) {
    MakeImage(engine, "Background", {0, 0, platform::kCanvasWidth, platform::kCanvasHeight},
              "backdrop");
}

platform::Object& MakeQuestion(platform::Engine& engine, const std::string& name,
                               const std::string& question, const std::string& yesCommand,
                               std::function<void(const std::string&)> yes, bool holds) {
    auto& root = engine.CreateObject(name);
    if (holds) {
        // Tied to the root, so the hold follows the question: it comes with showing it and goes
        // with hiding it.
        engine.HoldWhileActive(root);
    }
    auto& group = root.AddComponent<platform::WidgetGroup>();
    group.modal = true;
    // Above the pause layer's 1, so a question asked during a pause is not covered by the dimmed
    // screen.
    group.sortOrder = 2;
    auto& veil = MakeImage(engine, name + "Veil",
                           {0, 0, platform::kCanvasWidth, platform::kCanvasHeight}, "", &root);
    veil.color = {0.02f, 0.02f, 0.08f, 0.6f};
    // Spans 360 to 920. The buttons below take 410 to 620 and 660 to 870, which leaves 50 at each
    // side and 40 between them.
    auto& panel = MakeImage(engine, name + "Panel", {360, 230, 560, 260}, "button", &root);
    panel.color = {0.1f, 0.12f, 0.3f, 0.97f};
    MakeText(engine, name + "Text", {400, 262, 480, 80}, question, 48, kYellow, &root);
    // YES does not hide the question: it stays up unless `yes` hides it or leaves the scene.
    auto& yesButton = MakeButton(engine, "Yes", {410, 378, 210, 76}, "YES", yesCommand,
                                 std::move(yes), "", &root);
    yesButton.primary = true;
    platform::Ref<platform::Object> self(root);
    MakeButton(
        engine, "No", {660, 378, 210, 76}, "NO", name + ".Hide",
        [self](const std::string&) { self->SetActive(false); }, "", &root);
    // Left active, the question would stand open from the start of the scene and, with `holds`,
    // keep the game held.
    root.SetActive(false);
    return root;
}

void MakeLeaveQuestion(platform::Engine& engine, const std::string& leaveCommand,
                       const std::function<void(const std::string&)>& leave,
                       std::function<bool()> decided, bool holds) {
    // `leave` is copied twice, for YES here and for the opener below, which may call it without
    // asking.
    auto& question =
        MakeQuestion(engine, "LeaveQuestion", "Leave this match?", leaveCommand, leave, holds);
    platform::Ref<platform::Object> ask(question);
    auto& opener = engine.CreateObject("Leave").AddComponent<platform::Button>();
    opener.command = "LeaveQuestion.Show";
    opener.onClick = [ask, leave, decided = std::move(decided)](const std::string& argument) {
        // Asked at each press, not once when the scene is built. An empty `decided` is tested
        // first, since calling an empty std::function throws; without one the question is put each
        // time.
        if (decided && decided()) {
            leave(argument);
        } else {
            ask->SetActive(true);
        }
    };
}

void MakePauseControls(platform::Engine& engine, const std::function<void()>& pause,
                       const std::function<void()>& resume, platform::Rect signRect) {
    // Everything of the pause lies over the rest of the screen, whatever was made after it.
    auto& layer = engine.CreateObject("PauseLayer");
    layer.AddComponent<platform::WidgetGroup>().sortOrder = 1;
    auto& shade =
        MakeImage(engine, "PauseShade", {0, 0, platform::kCanvasWidth, platform::kCanvasHeight},
                  "shade", &layer);
    shade.color = {1, 1, 1, 0.62f};
    shade.object().SetActive(false);
    // While the screen is dimmed nothing on it moves.
    engine.HoldWhileActive(shade.object());
    auto& sign = MakeText(engine, "PausedText", signRect, "PAUSED", 76, kYellow, &layer);
    sign.outline = {0, 0, 0, 0.8f};
    sign.object().SetActive(false);
    const platform::Rect box{1070, 24, 186, 64};
    // Both buttons share one box, so just one of them may be active at a time. Their handlers are
    // left empty here because each needs both buttons, the sign and the shade, which are gathered
    // below.
    auto& pauseButton =
        MakeButton(engine, "Pause", box, "PAUSE", "TurnHandler.Pause", {}, "", &layer);
    auto& resumeButton =
        MakeButton(engine, "Resume", box, "RESUME", "TurnHandler.Resume", {}, "", &layer);
    resumeButton.primary = true;
    resumeButton.object().SetActive(false);
    platform::Ref<platform::Object> pauseObject(pauseButton.object());
    platform::Ref<platform::Object> resumeObject(resumeButton.object());
    platform::Ref<platform::Object> signObject(sign.object());
    platform::Ref<platform::Object> shadeObject(shade.object());
    // `pause` is copied into the handler, so the caller's function need not outlive this call. The
    // engine is held by reference and must outlive the button.
    pauseButton.onClick = [=, &engine](const std::string&) {
        // Runs before anything on the screen changes: if it throws, PAUSE is still shown and can
        // be pressed again.
        pause();
        ShowPauseSettings(engine, true);
        // The button shown goes before the other comes, here and in the handler below, so the two
        // are not active together.
        pauseObject->SetActive(false);
        resumeObject->SetActive(true);
        // More than a look: the shade being active is what holds the game.
        shadeObject->SetActive(true);
        signObject->SetActive(true);
    };
    // Undoes the handler above step by step; a part added to one needs its counterpart in the
    // other. `resume` runs while the shade is still up, and the hold ends only when the shade is
    // hidden.
    resumeButton.onClick = [=, &engine](const std::string&) {
        resume();
        ShowPauseSettings(engine, false);
        resumeObject->SetActive(false);
        pauseObject->SetActive(true);
        shadeObject->SetActive(false);
        signObject->SetActive(false);
    };
}

} // namespace content
