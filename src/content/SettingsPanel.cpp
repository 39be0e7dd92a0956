/*
 * Lays out the settings rows and wires them to one rps::Settings controller, for use in a scene of
 * their own or over a paused match. MakeSettingsPanel creates the controller first, then has each
 * row's buttons call its methods and hands it the widgets that display the values.
 * ShowPauseSettings wraps the same panel in a hidden modal layer, which it builds once and opens
 * from a button.
 */
#include "content/SettingsPanel.hpp"

#include "content/Build.hpp"

namespace content {

namespace {

// Labels span 150 to 590 and controls 620 to 1140, which leaves a gap of 30 between the columns.
constexpr float kLabelX = 150;
constexpr float kLabelWidth = 440;
constexpr float kControlX = 620;
constexpr float kControlWidth = 520;
constexpr float kFirstRow = 132;
// With a row height of 64, a step of 80 leaves 16 between rows.
constexpr float kRowStep = 80;
constexpr float kRowHeight = 64;
constexpr float kStepButton = 72;

// Top edge of a row counted from 0: row 0 is at 132, row 5 at 532. Row 6, at 612, is where the
// note goes.
float RowY(int row) {
    return kFirstRow + kRowStep * static_cast<float>(row);
}

void MakeLabel(platform::Engine& engine, const std::string& name, int row, const std::string& label,
               platform::Object* parent) {
    auto& text = MakeText(engine, name + "Label", {kLabelX, RowY(row), kLabelWidth, kRowHeight},
                          label, 34, kWhite, parent);
    text.align = platform::TextAlign::Left;
}

// A slider: a step down, the bar of its steps and a step up.
void MakeSlider(platform::Engine& engine, rps::Settings& settings, rps::VolumeSlider& slider,
                const std::string& name, int row, const std::string& label,
                void (rps::Settings::*down)(), void (rps::Settings::*up)(),
                platform::Object* parent) {
    MakeLabel(engine, name, row, label, parent);
    const float y = RowY(row);
    MakeButton(engine, name + "Down", {kControlX, y, kStepButton, kRowHeight}, "\u2212",
               "Settings." + name + "Down",
               Call(settings, [down](rps::Settings& s, const std::string&) { (s.*down)(); }), "",
               parent);
    // The bar fills what the two buttons leave, with 16 clear on both sides: it starts at 620 + 72
    // + 16 = 708, is 520 - 2 * 88 = 344 wide and ends at 1052, before the up button at 1068.
    const float barX = kControlX + kStepButton + 16;
    const float barWidth = kControlWidth - 2 * (kStepButton + 16);
    const float step = barWidth / rps::kVolumeSteps;
    for (int i = 0; i < rps::kVolumeSteps; ++i) {
        // Rising like a volume wedge: the louder steps stand taller.
        const float height = 18 + 3.4f * static_cast<float>(i);
        // Segments go to the controller in order, quietest first, so index i is step i + 1. They
        // share a baseline 8 above the row's bottom and grow upwards: the first is 18 tall, the
        // second 21.4. An index above 11 would make one taller than the 56 available and push it
        // out of the row's top. The 3 and the 6 centre each segment in its step with a gap of 6
        // between neighbours.
        slider.segments[static_cast<std::size_t>(i)] =
            MakeImage(engine, name + "Step" + std::to_string(i + 1),
                      {barX + step * static_cast<float>(i) + 3, y + kRowHeight - 8 - height,
                       step - 6, height},
                      "", parent);
    }
    MakeButton(
        engine, name + "Up", {kControlX + kControlWidth - kStepButton, y, kStepButton, kRowHeight},
        "+", "Settings." + name + "Up",
        Call(settings, [up](rps::Settings& s, const std::string&) { (s.*up)(); }), "", parent);
}

// A switch: one wide button whose caption tells the setting's value.
platform::Ref<platform::Text>
MakeSwitchRow(platform::Engine& engine, rps::Settings& settings, const std::string& name, int row,
              const std::string& label, void (rps::Settings::*toggle)(), platform::Object* parent) {
    MakeLabel(engine, name, row, label, parent);
    auto& button = MakeButton(
        engine, name, {kControlX, RowY(row), kControlWidth, kRowHeight}, "",
        "Settings.Toggle" + name,
        Call(settings, [toggle](rps::Settings& s, const std::string&) { (s.*toggle)(); }), "",
        parent);
    // The caption is created empty; the caller stores this reference in the controller, which
    // needs it to show the value.
    return CaptionOf(button);
}

} // namespace

rps::Settings& MakeSettingsPanel(platform::Engine& engine, platform::Object* parent) {
    // Created before the rows, because their buttons bind to it and their widgets are stored in
    // it.
    auto& settings = engine.CreateObject("Settings", parent).AddComponent<rps::Settings>();
    using S = rps::Settings;
    // The name passed here becomes part of object names and commands: "Effects" gives
    // "EffectsDown" and "Settings.EffectsDown". Renaming it changes both.
    MakeSlider(engine, settings, settings.effects, "Effects", 0, "EFFECTS VOLUME", &S::EffectsDown,
               &S::EffectsUp, parent);
    MakeSlider(engine, settings, settings.music, "Music", 1, "MUSIC VOLUME", &S::MusicDown,
               &S::MusicUp, parent);
    settings.FullscreenText = MakeSwitchRow(engine, settings, "Fullscreen", 2, "FULLSCREEN",
                                            &S::ToggleFullscreen, parent);
    settings.ReducedMotionText = MakeSwitchRow(engine, settings, "ReducedMotion", 3,
                                               "REDUCED MOTION", &S::ToggleReducedMotion, parent);
    settings.QuickResultText = MakeSwitchRow(engine, settings, "QuickResult", 4, "RESULT SPEED",
                                             &S::ToggleQuickResult, parent);
    settings.SecretKeysText =
        MakeSwitchRow(engine, settings, "SecretKeys", 5, "TWO PLAYERS, ONE KEYBOARD",
                      &S::ToggleSecretKeys, parent);
    // What the two less plain settings do, in a line under them.
    auto& note = MakeText(engine, "SettingsNote", {kLabelX, RowY(6) - 6, 990, 40},
                          "Reduced motion: no flash, no shake.  Secret keys: A S D and J K L.", 26,
                          kKeyHint, parent);
    note.align = platform::TextAlign::Left;
    return settings;
}

// The button doubles as the mark that the layer exists: once it is found, later calls just switch
// it on or off. Hiding it before any pause builds nothing.
void ShowPauseSettings(platform::Engine& engine, bool active) {
    platform::Object* button = engine.Find("PauseSettings");
    if (button == nullptr) {
        if (!active) {
            return;
        }
        // Made at the first pause, so that a screen never paused carries none of it.
        platform::Object* layer = engine.Find("PauseLayer");
        auto& root = engine.CreateObject("SettingsLayer");
        auto& group = root.AddComponent<platform::WidgetGroup>();
        // Modal, so that presses don't reach the paused screen underneath.
        group.modal = true;
        group.sortOrder = 3;
        // Made before the title and the rows so that it lies behind them; at 0.94 opacity the
        // match barely shows through.
        auto& veil = MakeImage(engine, "SettingsVeil",
                               {0, 0, platform::kCanvasWidth, platform::kCanvasHeight}, "", &root);
        veil.color = {0.03f, 0.04f, 0.12f, 0.94f};
        MakeText(engine, "SettingsTitle", {340, 30, 600, 80}, "SETTINGS", 60, kYellow, &root);
        MakeSettingsPanel(engine, &root);
        platform::Ref<platform::Object> self(root);
        auto& back = MakeButton(
            engine, "Back", {24, 24, 186, 64}, "BACK", "SettingsLayer.Hide",
            [self](const std::string&) { self->SetActive(false); }, "", &root);
        back.primary = true;
        // Hidden only once it is filled; a pause brings up just the button, and pressing that
        // opens the layer.
        root.SetActive(false);
        platform::Ref<platform::Object> open(root);
        button =
            &MakeButton(
                 engine, "PauseSettings", {1070, 100, 186, 64}, "SETTINGS", "SettingsLayer.Show",
                 [open](const std::string&) { open->SetActive(true); }, "", layer)
                 .object();
    }
    // Reached on the first pause too, right after the button is made. The layer itself isn't
    // touched here.
    button->SetActive(active);
}

} // namespace content
