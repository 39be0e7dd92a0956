/*
 * Moves volume levels between the saved preferences and the game's mixer, and keeps one sound
 * object and one music object alive across scenes. On its first frame Sound pushes the stored
 * levels into the mixer; later changes go through Set, which updates mixer, store and disk in that
 * order. The public level fields are only copies, refreshed by ReadVolumes. soundMix must be set
 * before the first frame or any setter call.
 */
#include "audio/Sound.hpp"

#include "platform/Engine.hpp"
#include "platform/Error.hpp"
#include "platform/Preferences.hpp"

namespace rps {

// The order here must follow cues::kCues, since the wiring pairs names and fields by position.
std::array<platform::Ref<platform::AudioSource>*, cues::kCues.size()> Sound::Sources() {
    return {&UI2,
            &UI3,
            &UI4,
            &HitHurt3,
            &explosion1,
            &sword01,
            &RPSComputerWinsBit,
            &RPSDrawBit,
            &RPSPlayerOneWinsBit,
            &RPSPlayerTwoWinsBit};
}

void Sound::OnFirstFrame() {
    if (engine().RegisterService(*this)) {
        engine().DontDestroyOnLoad(object());
    } else {
        engine().Destroy(object());
    }
    // A duplicate still applies the stored volumes to its own mixer once before it goes.
    ReadVolumes();
    auto& prefs = engine().preferences();
    soundMix->SetFloat(kMasterVolume, prefs.GetFloat(kMasterKey));
    soundMix->SetFloat(kEffectsVolume, prefs.GetFloat(kSfxKey));
    soundMix->SetFloat(kMusicVolume, prefs.GetFloat(kMusicKey));
}

void Sound::OnFrame() {
    ReadVolumes();
}

// Copies the levels only when the store's change count has moved. volumesRead_ starts at
// UINT64_MAX, a count the store does not reach in practice, so the first call reads.
void Sound::ReadVolumes() {
    const auto& prefs = engine().preferences();
    // This runs every frame; the store only changes through SetFloat.
    if (volumesRead_ == prefs.changes()) {
        return;
    }
    volumesRead_ = prefs.changes();
    master = prefs.GetFloat(kMasterKey);
    sfx = prefs.GetFloat(kSfxKey);
    music = prefs.GetFloat(kMusicKey);
}

// The save comes last, so a failed one leaves mixer and store already agreeing on the new level.
void Sound::Set(const char* parameter, const char* key, float value) {
    soundMix->SetFloat(parameter, value);
    engine().preferences().SetFloat(key, value);
    SavePreferences();
}

void Sound::SavePreferences() {
    try {
        engine().preferences().Save();
    } catch (const platform::Error& e) {
        // The mixer already has the level, and the menu's switches must show it: the disk's
        // trouble is only that the level will not outlive this session.
        engine().log().Once(std::string("error: ") + e.what() +
                            "; the volume holds until the game closes; the game goes on");
    }
}

void Sound::SetMaster(float value) {
    Set(kMasterVolume, kMasterKey, value);
}

void Sound::SetSFX(float value) {
    Set(kEffectsVolume, kSfxKey, value);
}

void Sound::SetMusic(float value) {
    Set(kMusicVolume, kMusicKey, value);
}

// Reads the store, not the field, so a level just set is seen before the next OnFrame refreshes
// the copy.
float Sound::GetMaster() const {
    return engine().preferences().GetFloat(kMasterKey);
}

float Sound::GetSFX() const {
    return engine().preferences().GetFloat(kSfxKey);
}

float Sound::GetMusic() const {
    return engine().preferences().GetFloat(kMusicKey);
}

// All three levels are stored before the single save. SavePreferences catches the platform's
// errors, so the mixer is still reset when the disk refuses.
void Sound::ResetVolumes() {
    auto& prefs = engine().preferences();
    prefs.SetFloat(kMasterKey, 0);
    prefs.SetFloat(kSfxKey, 0);
    prefs.SetFloat(kMusicKey, 0);
    SavePreferences();
    soundMix->SetFloat(kMasterVolume, prefs.GetFloat(kMasterKey));
    soundMix->SetFloat(kEffectsVolume, prefs.GetFloat(kSfxKey));
    soundMix->SetFloat(kMusicVolume, prefs.GetFloat(kMusicKey));
}

void MusicPlay::OnCreate() {
    // The early return keeps a duplicate from being marked to survive scene loads.
    if (!engine().RegisterService(*this)) {
        engine().Destroy(object());
        return;
    }
    engine().DontDestroyOnLoad(object());
}

} // namespace rps
