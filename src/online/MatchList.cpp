/*
 * Owns a MatchFinder from the first frame until the component is disabled, and mirrors what it has
 * heard into the heading and buttons. OnFrame polls before it writes, so button i stands for entry
 * i of the finder's list. Pick looks that entry up again by the same index.
 */
#include "online/MatchList.hpp"

#include "audio/Sound.hpp"
#include "online/OnlineScreen.hpp"
#include "platform/Engine.hpp"

#include <chrono>

namespace online {

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void MatchList::Pick(int index) {
    // The finder is null before the first frame and after OnDisable. Negatives must be ruled out
    // before the cast, which would turn them into huge indexes.
    if (!finder_ || index < 0 || static_cast<std::size_t>(index) >= finder_->matches().size() ||
        !Screen) {
        return;
    }
    if (auto* sound = engine().Service<rps::Sound>().get(); sound != nullptr && sound->UI2) {
        sound->UI2->Play();
    }
    Screen->AddressField->text = finder_->matches()[static_cast<std::size_t>(index)].Address();
    Screen->Focus(*Screen->CodeField);
}

void MatchList::OnDisable() {
    finder_.reset();
}

void MatchList::OnFrame() {
    // Frames come only while the join view shows (this lives on it): listening only then.
    if (!finder_) {
        finder_ = std::make_unique<MatchFinder>(port);
    }
    finder_->Poll(Now());
    const std::size_t heard = finder_->matches().size();
    if (Heading) {
        Heading->text = !finder_->listening() ? ""
                        : heard == 0          ? "Matches on this network: none heard yet"
                                              : "Matches on this network:";
    }
    // Matches beyond the last button are not shown; with 2 heard and 4 buttons, buttons 2 and 3 go
    // off.
    for (std::size_t i = 0; i < Picks.size(); ++i) {
        const bool on = i < heard;
        if (Picks[i] && Picks[i]->object().activeSelf() != on) {
            Picks[i]->object().SetActive(on);
        }
        if (on && i < PickCaptions.size() && PickCaptions[i]) {
            PickCaptions[i]->text = finder_->matches()[i].Address();
        }
    }
}

} // namespace online
