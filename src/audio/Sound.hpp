#pragma once

#include "cues/Cues.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

#include <array>
#include <cstdint>

namespace rps {

// The game's mixer and its exposed parameters, in decibels.
inline constexpr const char* kMasterMixer = "Master";
inline constexpr const char* kMasterVolume = "masterVol";
inline constexpr const char* kEffectsVolume = "sfxVol";
inline constexpr const char* kMusicVolume = "musicVol";

// The ten sound cues (a source for each of cues::kCues, in its order) and the three volumes, kept
// in step between the preferences store (the stored value), the mixer (the value in effect) and
// the fields below (a copy of the store, refreshed every frame). Persistent: registers on its
// first frame.
class Sound : public platform::Component {
public:
    platform::Ref<platform::AudioSource> UI2;
    platform::Ref<platform::AudioSource> UI3;
    platform::Ref<platform::AudioSource> UI4;
    platform::Ref<platform::AudioSource> HitHurt3;
    platform::Ref<platform::AudioSource> explosion1;
    platform::Ref<platform::AudioSource> sword01;
    platform::Ref<platform::AudioSource> RPSComputerWinsBit;
    platform::Ref<platform::AudioSource> RPSDrawBit;
    platform::Ref<platform::AudioSource> RPSPlayerOneWinsBit;
    platform::Ref<platform::AudioSource> RPSPlayerTwoWinsBit;
    // The ten fields above, in the order of cues::kCues, for the wiring to fill.
    std::array<platform::Ref<platform::AudioSource>*, cues::kCues.size()> Sources();

    // The mixer exposing the three volumes above. An asset: it outlives scenes.
    platform::AudioMixer* soundMix = nullptr;
    float master = 0;
    float sfx = 0;
    float music = 0;

    // Each setter applies the level to the mixer at once, then stores and saves it. A save that
    // fails is reported in one line; the level holds for this session all the same.
    void SetMaster(float value);
    void SetSFX(float value);
    void SetMusic(float value);
    float GetMaster() const;
    float GetSFX() const;
    float GetMusic() const;
    // All three volumes back to full level (0 dB).
    void ResetVolumes();

    static constexpr const char* kMasterKey = "MasterVolume";
    static constexpr const char* kSfxKey = "SFXVolume";
    static constexpr const char* kMusicKey = "MusicVolume";

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Set(const char* parameter, const char* key, float value);
    void ReadVolumes();
    void SavePreferences();

    // The preferences' change count when the fields above were last read; none yet.
    std::uint64_t volumesRead_ = UINT64_MAX;
};

// The background music's holder: registers on creation so that a duplicate music object is
// gone in the frame it appears, and the music plays on across scene loads.
class MusicPlay : public platform::PassiveComponent {
public:
protected:
    void OnCreate() override;
};

} // namespace rps
