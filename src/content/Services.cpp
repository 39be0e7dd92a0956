/*
 * Creates the objects that carry the game-wide services. AddServices sets up the whole group and
 * leaves sound to AddSound, which takes its mixer from MasterMixer and gives each cue a child
 * object with its own audio source.
 */
#include "content/Services.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "cues/Cues.hpp"
#include "match/GameManager.hpp"
#include "stats/Stats.hpp"

#include <string>

namespace content {

using platform::AudioSource;

platform::AudioMixer& MasterMixer(platform::Engine& engine) {
    return engine.Mixer(rps::kMasterMixer,
                        {rps::kMasterVolume, rps::kEffectsVolume, rps::kMusicVolume});
}

void AddServices(platform::Engine& engine) {
    engine.CreateObject("GameManager").AddComponent<rps::GameManager>();
    // Named apart from the menu's "Stats" and "Music" buttons, so that dumps and presses name one
    // object.
    engine.CreateObject("StatsService").AddComponent<rps::Stats>();
    engine.CreateObject("CleverComputer").AddComponent<rps::CleverComputer>();
    AddSound(engine);

    auto& musicObject = engine.CreateObject("BackgroundMusic");
    musicObject.AddComponent<rps::MusicPlay>();
    auto& music = musicObject.AddComponent<AudioSource>();
    music.clip = "music";
    music.group = "music";
    music.loop = true;
    music.playOnCreate = true;

    auto& ads = engine.CreateObject("BannerAdsInitialize").AddComponent<rps::BannerAdsInitialize>();
    // Without the setting, gameID keeps the value the component was created with.
    if (auto id = engine.Setting(rps::BannerAdsInitialize::kGameIdSetting)) {
        ads.gameID = std::move(*id);
    }
}

rps::Sound& AddSound(platform::Engine& engine) {
    auto& soundObject = engine.CreateObject("Sound");
    auto& sound = soundObject.AddComponent<rps::Sound>();
    // The service holds a plain pointer to the mixer, so the mixer must outlive it.
    sound.soundMix = &MasterMixer(engine);
    // Each entry points at one of the service's source pointers. The loop pairs them with kCues by
    // index, so both lists must keep the same order and length.
    const auto sources = sound.Sources();
    for (std::size_t i = 0; i < cues::kCues.size(); ++i) {
        const std::string name(cues::kCues[i].name);
        auto& source = engine.CreateObject(name, &soundObject).AddComponent<AudioSource>();
        // The cue's name serves as both object name and clip name.
        source.clip = name;
        *sources[i] = &source;
    }
    return sound;
}

} // namespace content
