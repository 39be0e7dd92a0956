#include "screens/RoundTracker.hpp"

#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"

namespace rps {

void RoundTracker::OnFirstFrame() {
    CheckWinner();
    engine().RegisterService(*this);
    if (engine().activeScene() == scene::kResult) {
        engine().Service<GameManager>()->RoundOracle();
        Invisible();
    }
}

void RoundTracker::CheckWinner() {
    const GameManager& g = *engine().Service<GameManager>();
    const struct {
        std::int32_t a, b, c;
        const platform::Ref<platform::Image>& p;
        const platform::Ref<platform::Image>& q;
    } rounds[] = {
        {g.player1Choose, g.player2Choose, g.botChoose, p1round1, p2round1},
        {g.player1Choose2, g.player2Choose2, g.botChoose2, p1round2, p2round2},
        {g.player1Choose3, g.player2Choose3, g.botChoose3, p1round3, p2round3},
    };
    for (const auto& r : rounds) {
        if (r.a == -1) {
            continue;
        }
        // Player two's tests come first: in normal play only one opponent slot is filled. The
        // order is the rule, so branches with the same effect stay apart.
        if (r.b == r.a || r.c == r.a) {
            r.p->sprite = draw, r.q->sprite = draw;
        } else if (Beats(r.a, r.b)) { // NOLINT(bugprone-branch-clone)
            r.p->sprite = win, r.q->sprite = lose;
        } else if (Beats(r.b, r.a)) { // NOLINT(bugprone-branch-clone)
            r.p->sprite = lose, r.q->sprite = win;
        } else if (Beats(r.c, r.a)) {
            r.p->sprite = lose, r.q->sprite = win;
        } else if (Beats(r.a, r.c)) {
            r.p->sprite = win, r.q->sprite = lose;
        }
    }
}

void RoundTracker::Invisible() {
    constexpr platform::Color clear{1, 1, 1, 0};
    for (const auto* icon : {&p1round1, &p1round2, &p1round3, &p2round1, &p2round2, &p2round3}) {
        (*icon)->color = clear;
    }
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
