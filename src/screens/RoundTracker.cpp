/*
 * Fills the board of round icons from the hands in the choice slots and switches the board between
 * hidden and shown. CheckWinner changes only sprites, while Invisible and Visible change only
 * colours, so the icons can be set while hidden and are right once revealed.
 */
#include "screens/RoundTracker.hpp"

#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "rules/Judges.hpp"

#include <utility>

namespace rps {

void RoundTracker::OnFirstFrame() {
    CheckWinner();
    // Registered before RoundOracle is called, so the board can already be looked up as a service
    // while the round is judged.
    engine().RegisterService(*this);
    if (engine().activeScene() == scene::kResult) {
        engine().Service<GameManager>()->RoundOracle();
        Invisible();
    }
}

void RoundTracker::CheckWinner() {
    const rules::Board slots = engine().Service<GameManager>()->board();
    const std::pair<platform::Ref<platform::Image>*, platform::Ref<platform::Image>*> icons[] = {
        {&p1round1, &p2round1}, {&p1round2, &p2round2}, {&p1round3, &p2round3}};
    for (int round = 1; round <= 3; ++round) {
        const rules::RoundHands hands = rules::HandsIn(slots, round);
        // Player one's slot alone decides whether a round counts as played. A skipped round keeps
        // the sprites it had, and the loop still looks at the later ones.
        if (hands.playerOne == rules::kEmpty) {
            continue;
        }
        // Rounds count from 1 and the array from 0: round 2 takes icons[1], the pair p1round2 and
        // p2round2.
        const auto [one, other] = icons[round - 1];
        const rules::RoundOutcome outcome = rules::JudgeRound(hands);
        if (outcome == rules::RoundOutcome::Draw) {
            (*one)->sprite = draw, (*other)->sprite = draw;
        } else if (rules::PlayerOneWon(outcome)) {
            (*one)->sprite = win, (*other)->sprite = lose;
        } else if (rules::OpponentWon(outcome)) {
            (*one)->sprite = lose, (*other)->sprite = win;
        }
    }
}

void RoundTracker::Invisible() {
    constexpr platform::Color clear{1, 1, 1, 0};
    for (const auto* icon : {&p1round1, &p1round2, &p1round3, &p2round1, &p2round2, &p2round3}) {
        (*icon)->color = clear;
    }
    // This overwrites the labels' yellow as well as their alpha, so Visible has to set their whole
    // colour again.
    p1rounds->color = clear;
    p2rounds->color = clear;
}

void RoundTracker::Visible() {
    constexpr platform::Color opaque{1, 1, 1, 1};
    for (const auto* icon : {&p1round1, &p1round2, &p1round3, &p2round1, &p2round2, &p2round3}) {
        (*icon)->color = opaque;
    }
    constexpr platform::Color yellow{1, 0.9f, 0, 1};
    p1rounds->color = yellow;
    p2rounds->color = yellow;
}

} // namespace rps
