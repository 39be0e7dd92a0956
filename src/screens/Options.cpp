/*
 * Keeps each pair of menu controls in step with the setting behind it and passes the menu's other
 * commands to the services. The first frame reads both volumes and the computer's style and turns
 * over the pairs that differ from the scene's defaults. After that each switch hides one control,
 * changes the service and shows the other. The settings are not read again, so a change made
 * elsewhere while the menu is up would not move the switches.
 */
#include "screens/Options.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Object.hpp"

namespace rps {

void Options::OnFirstFrame() {
    // Both fields are first-frame copies that the mute handlers leave alone; ask the service for
    // the current level.
    music = engine().Service<Sound>()->music;
    sfx = engine().Service<Sound>()->sfx;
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
    if (engine().Service<CleverComputer>() && engine().Service<CleverComputer>()->IsChosen()) {
        // Without a CleverComputer service the pair keeps the scene's default.
        Fair->object().SetActive(false);
        Clever->object().SetActive(true);
    }
}

void Options::ToClever() {
    Fair->object().SetActive(false);
    engine().Service<CleverComputer>()->Choose(true);
    Clever->object().SetActive(true);
    engine().Service<Sound>()->UI2->Play();
}

void Options::ToFair() {
    Clever->object().SetActive(false);
    engine().Service<CleverComputer>()->Choose(false);
    Fair->object().SetActive(true);
    engine().Service<Sound>()->UI2->Play();
}

void Options::MuteSFX() {
    SFX->object().SetActive(false);
    engine().Service<Sound>()->SetSFX(kMuted);
    muteSFX->object().SetActive(true);
}

void Options::UnmuteSFX() {
    muteSFX->object().SetActive(false);
    // The level is in decibels, so 0 means full amplitude. The level before muting is not
    // remembered: effects at -6 that are muted and unmuted come back at 0.
    engine().Service<Sound>()->SetSFX(0);
    SFX->object().SetActive(true);
    // After the volume is back, so that this click is the first sound heard.
    engine().Service<Sound>()->UI2->Play();
}

void Options::MuteMusic() {
    Music->object().SetActive(false);
    engine().Service<Sound>()->SetMusic(kMuted);
    muteMusic->object().SetActive(true);
}

void Options::UnmuteMusic() {
    muteMusic->object().SetActive(false);
    engine().Service<Sound>()->SetMusic(0);
    Music->object().SetActive(true);
}

void Options::PlayUI2() {
    engine().Service<Sound>()->UI2->Play();
}

void Options::PlayUI4() {
    engine().Service<Sound>()->UI4->Play();
}

void Options::ToCredits() {
    engine().Service<GameManager>()->ToCredtis();
}

void Options::ToStats() {
    engine().Service<GameManager>()->ToStats();
}

void Options::NumberOfPlayers(bool twoPlayer) {
    engine().Service<GameManager>()->NumberOfPlayers(twoPlayer);
}

} // namespace rps
