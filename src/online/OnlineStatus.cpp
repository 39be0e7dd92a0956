/*
 * Copies what the running OnlineService reports into the screen's texts and buttons each frame; it
 * only reads the service, so the match itself is never changed from here.
 */
#include "online/OnlineStatus.hpp"

#include "online/OnlineService.hpp"
#include "platform/Engine.hpp"
#include "platform/Object.hpp"
#include "rules/Hands.hpp"

namespace online {

void OnlineStatus::OnFrame() {
    const OnlineService* service = engine().Service<OnlineService>().get();
    if (service == nullptr) {
        return;
    }
    if (StatusText) {
        StatusText->text = service->StatusLine();
    }
    // Compared first, so that SetActive is called only on a change.
    if (Claim && Claim->object().activeSelf() != service->CanClaim()) {
        Claim->object().SetActive(service->CanClaim());
    }
    const Duel* duel = service->duel();
    // A result screen has no ChoiceText, so it stops here.
    if (!ChoiceText || duel == nullptr || duel->local() == Commitment::None) {
        return;
    }
    if (Prompt && Prompt->object().activeSelf()) {
        Prompt->object().SetActive(false);
    }
    for (auto* hand : {&Rock, &Paper, &Scissors}) {
        if (*hand && (*hand)->object().activeSelf()) {
            (*hand)->object().SetActive(false);
        }
    }
    // Without a name for the hand the text is blanked.
    const rules::HandNames* mine = rules::NamesOf(service->chosen());
    ChoiceText->text = mine != nullptr ? "You chose " + std::string(mine->caption) : "";
}

} // namespace online
