#include "audio/Sound.hpp"
#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "match/SceneNames.hpp"
#include "online/NoticeBoard.hpp"
#include "online/OnlineService.hpp"
#include "screens/Options.hpp"

namespace content {

namespace {

// A switch control: a picture button without a caption.
platform::Button& MakeSwitch(platform::Engine& engine, const std::string& name, float x,
                             const platform::Sprite& sprite, const std::string& command,
                             std::function<void(const std::string&)> onClick) {
    auto& button = MakeButton(engine, name, {x, 616, 80, 80}, "", command, std::move(onClick));
    button.sprite = sprite;
    button.color = kWhite;
    return button;
}

} // namespace

void BuildMenu(platform::Engine& engine) {
    MakeBackdrop(engine);
    MakeText(engine, "Title", {140, 40, 1000, 140}, "RPS DUEL", 110, kYellow);

    auto& options = engine.CreateObject("Options").AddComponent<rps::Options>();
    using O = rps::Options;
    MakeButton(engine, "OnePlayer", {440, 190, 400, 70}, "ONE PLAYER",
               "Options.NumberOfPlayers(false)",
               Call(options, [](O& o, const std::string&) { o.NumberOfPlayers(false); }));
    MakeButton(engine, "TwoPlayers", {440, 268, 400, 70}, "TWO PLAYERS",
               "Options.NumberOfPlayers(true)",
               Call(options, [](O& o, const std::string&) { o.NumberOfPlayers(true); }));
    // A match with a friend on another computer; its own screen says how to host or join.
    MakeButton(engine, "Online", {440, 346, 400, 70}, "ONLINE", "Menu.ToOnline",
               [&engine](const std::string&) {
                   if (auto* sound = engine.Service<rps::Sound>().get()) {
                       sound->UI2->Play();
                   }
                   engine.LoadScene(rps::scene::kOnline);
               });
    MakeButton(engine, "Stats", {440, 424, 400, 70}, "STATISTICS", "Options.ToStats",
               Call(options, [](O& o, const std::string&) { o.ToStats(); }));
    MakeButton(engine, "Credits", {440, 502, 400, 70}, "CREDITS", "Options.ToCredits",
               Call(options, [](O& o, const std::string&) { o.ToCredits(); }));

    // Each pair shares its place; the scene starts with the audible control of each shown.
    auto& sfx = MakeSwitch(engine, "SFX", 1064, "speaker_on", "Options.MuteSFX",
                           Call(options, [](O& o, const std::string&) { o.MuteSFX(); }));
    auto& muteSfx = MakeSwitch(engine, "muteSFX", 1064, "speaker_off", "Options.UnmuteSFX",
                               Call(options, [](O& o, const std::string&) { o.UnmuteSFX(); }));
    auto& music = MakeSwitch(engine, "Music", 1168, "music_on", "Options.MuteMusic",
                             Call(options, [](O& o, const std::string&) { o.MuteMusic(); }));
    auto& muteMusic = MakeSwitch(engine, "muteMusic", 1168, "music_off", "Options.UnmuteMusic",
                                 Call(options, [](O& o, const std::string&) { o.UnmuteMusic(); }));
    muteSfx.object().SetActive(false);
    muteMusic.object().SetActive(false);

    // The computer's style, a pair in one place like the mute switches: pressing the one shown
    // picks the other style.
    auto& fair =
        MakeButton(engine, "Fair", {440, 592, 400, 64}, "FAIR COMPUTER", "Options.ToClever",
                   Call(options, [](O& o, const std::string&) { o.ToClever(); }));
    auto& clever =
        MakeButton(engine, "Clever", {440, 592, 400, 64}, "CLEVER COMPUTER", "Options.ToFair",
                   Call(options, [](O& o, const std::string&) { o.ToFair(); }));
    clever.object().SetActive(false);
    // What the other style is, beside the switch, whichever is shown.
    auto& styleLine =
        MakeText(engine, "StyleLine", {24, 590, 400, 68},
                 "The clever computer learns your\nhabits and plays to beat them", 24, kKeyHint);
    styleLine.align = platform::TextAlign::Right;
    // How the last online match ended, when it did not end as this player asked: a notice in
    // the middle, over everything, that any key or click puts away.
    auto& root = engine.CreateObject("Notice");
    auto& group = root.AddComponent<platform::WidgetGroup>();
    group.modal = true;
    group.sortOrder = 2;
    auto& veil = MakeImage(engine, "NoticeVeil",
                           {0, 0, platform::kCanvasWidth, platform::kCanvasHeight}, "", &root);
    veil.color = {0.02f, 0.02f, 0.08f, 0.6f};
    auto& panel = MakeImage(engine, "NoticePanel", {240, 200, 800, 320}, "button", &root);
    panel.color = {0.1f, 0.12f, 0.3f, 0.97f};
    auto& noticeText = MakeText(engine, "NoticeText", {270, 226, 740, 170}, "", 40, kWhite, &root);
    auto& ok = MakeButton(
        engine, "NoticeOk", {540, 420, 200, 72}, "OK", "Notice.Hide",
        [&engine](const std::string&) { online::OnlineService::Notice(engine).clear(); }, "",
        &root);
    ok.primary = true;
    auto& board = engine.CreateObject("NoticeBoard").AddComponent<online::NoticeBoard>();
    board.board = root;
    board.text = noticeText;

    // A desktop player's way out, also under Esc; closing the window still quits at once.
    auto& question = MakeQuestion(engine, "QuitQuestion", "Quit RPS Duel?", "Engine.Quit",
                                  [&engine](const std::string&) { engine.Quit(); });
    platform::Ref<platform::Object> ask(question);
    auto& quit = MakeButton(engine, "Quit", {24, 24, 150, 56}, "QUIT", "QuitQuestion.Show",
                            [ask](const std::string&) { ask->SetActive(true); });
    quit.color = {0.35f, 0.38f, 0.5f, 1};
    // The volumes as sliders and the settings the menu has no room for, over the switches.
    MakeButton(engine, "SettingsButton", {1060, 530, 196, 64}, "SETTINGS", "Menu.ToSettings",
               [&engine](const std::string&) {
                   if (auto* sound = engine.Service<rps::Sound>().get()) {
                       sound->UI2->Play();
                   }
                   engine.LoadScene(rps::scene::kSettings);
               });

    options.SFX = &sfx;
    options.muteSFX = &muteSfx;
    options.Music = &music;
    options.muteMusic = &muteMusic;
    options.Fair = &fair;
    options.Clever = &clever;
}

} // namespace content
