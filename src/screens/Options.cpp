#include "screens/Options.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "match/GameManager.hpp"
#include "platform/Object.hpp"

namespace rps {

void Options::OnFirstFrame() {
    music = Sound::instance->music;
    sfx = Sound::instance->sfx;
    // The scene starts with the audible controls shown; only a muted pair is turned over.
    if (sfx == kMuted) {
        SFX->object().SetActive(false);
        muteSFX->object().SetActive(true);
    }
    if (music == kMuted) {
        muteMusic->object().SetActive(true);
        Music->object().SetActive(false);
    }
    // Likewise the scene starts with the fair computer shown.
    if (CleverComputer::instance && CleverComputer::instance->IsChosen()) {
        Fair->object().SetActive(false);
        Clever->object().SetActive(true);
    }
}

void Options::ToClever() {
    Fair->object().SetActive(false);
    CleverComputer::instance->Choose(true);
    Clever->object().SetActive(true);
    Sound::instance->UI2->Play();
}

void Options::ToFair() {
    Clever->object().SetActive(false);
    CleverComputer::instance->Choose(false);
    Fair->object().SetActive(true);
    Sound::instance->UI2->Play();
}

void Options::MuteSFX() {
    SFX->object().SetActive(false);
    Sound::instance->SetSFX(kMuted);
    muteSFX->object().SetActive(true);
}

void Options::UnmuteSFX() {
    muteSFX->object().SetActive(false);
    Sound::instance->SetSFX(0);
    SFX->object().SetActive(true);
    // After the volume is back, so that this click is the first sound heard.
    Sound::instance->UI2->Play();
}

void Options::MuteMusic() {
    Music->object().SetActive(false);
    Sound::instance->SetMusic(kMuted);
    muteMusic->object().SetActive(true);
}

void Options::UnmuteMusic() {
    muteMusic->object().SetActive(false);
    Sound::instance->SetMusic(0);
    Music->object().SetActive(true);
}

void Options::PlayUI2() {
    Sound::instance->UI2->Play();
}

void Options::PlayUI4() {
    Sound::instance->UI4->Play();
}

void Options::ToCredits() {
    GameManager::instance->ToCredtis();
}

void Options::ToStats() {
    GameManager::instance->ToStats();
}

void Options::NumberOfPlayers(bool twoPlayer) {
    GameManager::instance->NumberOfPlayers(twoPlayer);
}

} // namespace rps
