#include "screens/ResultEffects.hpp"

#include "animation/FlightManager.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "rules/Arrival.hpp"
#include "screens/MatchCelebration.hpp"
#include "screens/Settings.hpp"
#include "screens/TurnHandler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace app {

using platform::Color;
using platform::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The fighters lunge at each other and meet as the explosion sounds, then fall back to their
// places before the loser is knocked off.
constexpr float kLungeBack = 0.3f;
// The share of the gap between the fighters' centres that is left when they meet: their
// gloves touch.
constexpr float kMeetingGap = 0.75f;
constexpr float kFlashSeconds = 0.28f;
constexpr float kShakeUnits = 0.07f;
constexpr float kShakeSeconds = 0.5f;
constexpr float kSparkSeconds = 0.8f;
constexpr int kSparks = 16;
constexpr float kGravity = -5.0f;
constexpr float kRingSeconds = 0.75f;
constexpr float kOutcomeAt = 0.5f;
constexpr float kPlayerOneOutcomeAt = 0.6f;
// The crowd jumps up at the impact and cheers louder at the knock-off; a draw gets a shorter,
// half-hearted cheer.
constexpr float kCheerRise = 0.2f;
constexpr float kCheerFade = 0.8f;
constexpr float kCheerSeconds = 2.6f;
constexpr float kDrawCheerSeconds = 1.4f;

enum class Look { None, Win, Lose, Draw };

Look LookOf(const platform::Animator* animator) {
    if (animator == nullptr || animator->state() == nullptr) {
        return Look::None;
    }
    const std::string_view name = animator->state()->name;
    if (name.starts_with("Win/")) {
        return Look::Win;
    }
    if (name.starts_with("Lose/")) {
        return Look::Lose;
    }
    if (name.starts_with("Draw/")) {
        return Look::Draw;
    }
    return Look::None;
}

// A fixed, well spread pseudo-random value in [0, 1) for spark i, so every run and every frame
// rate shows the same burst.
float Scatter(int i, int salt) {
    const auto h =
        static_cast<std::uint32_t>(i * 2654435761u + static_cast<unsigned>(salt) * 40503u);
    return static_cast<float>((h >> 8) & 0xffffu) / 65536.0f;
}

float EaseOut(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - u) * (1 - u);
}

float Smooth(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// How far into the meeting the fighters are: 0 apart, 1 touching.
float Lunge(float clash) {
    if (clash < kImpactAt) {
        return EaseOut(clash / kImpactAt);
    }
    return 1 - Smooth((clash - kImpactAt) / (kLungeBack - kImpactAt));
}

// Reduced motion leaves out the flash (a full-screen change) and the shake; the sparks stay.
void AddImpact(StageEffects& fx, Vec3 contact, float since, bool reducedMotion) {
    if (since < 0) {
        return;
    }
    if (!reducedMotion) {
        fx.flash = std::max(0.0f, 0.8f * (1 - since / kFlashSeconds));
    }
    if (since < kShakeSeconds && !reducedMotion) {
        const float amplitude = kShakeUnits * std::exp(-since * 9.0f);
        fx.cameraShift = fx.cameraShift + Vec3{amplitude * std::sin(2 * kPi * 23 * since),
                                               amplitude * std::cos(2 * kPi * 17 * since), 0};
    }
    if (since >= kSparkSeconds) {
        return;
    }
    constexpr std::array<Color, 3> kColours = {Color{1, 0.95f, 0.55f, 1}, Color{1, 0.62f, 0.15f, 1},
                                               Color{1, 1, 1, 1}};
    const float life = since / kSparkSeconds;
    for (int i = 0; i < kSparks; ++i) {
        const float angle = 2 * kPi * (static_cast<float>(i) + 0.6f * Scatter(i, 1)) / kSparks;
        const float speed = 1.6f + 1.8f * Scatter(i, 2);
        const Vec3 velocity{speed * std::cos(angle), speed * std::sin(angle) + 1.0f, 0};
        Spark spark;
        spark.at = contact + velocity * since + Vec3{0, 0.5f * kGravity * since * since, 0};
        spark.size = (0.12f + 0.1f * Scatter(i, 3)) * (1 - life * life);
        spark.degrees = 360 * Scatter(i, 4) + 400 * since;
        spark.color = kColours[static_cast<std::size_t>(i) % kColours.size()];
        spark.color.a = 1 - life;
        fx.sparks.push_back(spark);
    }
    // The burst's core: one big star that flares and is gone.
    if (since < 0.25f) {
        Spark core;
        core.at = contact;
        core.size = 0.5f + 1.4f * EaseOut(since / 0.25f);
        core.degrees = 90 * since;
        core.color = {1, 0.97f, 0.8f, 1 - since / 0.25f};
        fx.sparks.push_back(core);
    }
}

void AddCheer(StageEffects& fx, float since, bool knockOff, float knockOffAt) {
    const float length = knockOff ? kCheerSeconds : kDrawCheerSeconds;
    if (since < 0 || since >= length) {
        return;
    }
    const float strength =
        knockOff ? 0.7f + 0.3f * EaseOut((since - knockOffAt) / kCheerRise) : 0.5f;
    fx.cheer = strength * EaseOut(since / kCheerRise) *
               (1 - Smooth((since - (length - kCheerFade)) / kCheerFade));
    fx.cheerSeconds = since;
}

void AddRing(StageEffects& fx, Vec3 at, float since, Color color) {
    if (since < 0 || since >= kRingSeconds) {
        return;
    }
    const float t = since / kRingSeconds;
    fx.rings.push_back({at, 0.45f + 0.55f * EaseOut(t), 1 - t, color});
    // Three small stars rise round the fighter with the ring.
    for (int i = 0; i < 3; ++i) {
        const float angle = kPi * (0.25f + 0.25f * static_cast<float>(i)) + 2.0f * since;
        Spark star;
        star.at = at + Vec3{0.6f * std::cos(angle), 0.35f + 0.6f * std::sin(angle) + 0.4f * t, 0};
        star.size = 0.16f * (1 - t * t);
        star.degrees = 200 * since;
        star.color = color;
        star.color.a = 1 - t;
        fx.sparks.push_back(star);
    }
}

// A well mixed value in [0, 1) for confetti piece i: unlike Scatter's, the values of one piece
// under different salts are unrelated, so the pieces do not fall in a line.
float Mixed(int i, int salt) {
    auto h = static_cast<std::uint32_t>(i) * 0x9e3779b9u ^
             static_cast<std::uint32_t>(salt) * 0x85ebca6bu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Confetti over the match's winner: pieces in the game's colours falling and swaying from just
// above the fighter's head to below its feet, each on its own path, fading out at the end.
void AddConfetti(StageEffects& fx, Vec3 over, float since) {
    if (since < 0 || since >= rps::MatchCelebration::kSeconds) {
        return;
    }
    constexpr int kPieces = 48;
    constexpr std::array<Color, 5> kColours = {Color{1, 0.85f, 0.2f, 1}, Color{0.3f, 0.75f, 1, 1},
                                               Color{1, 0.4f, 0.45f, 1}, Color{0.5f, 1, 0.55f, 1},
                                               Color{1, 1, 1, 1}};
    const float fade = 1 - Smooth((since - (rps::MatchCelebration::kSeconds - 0.6f)) / 0.6f);
    for (int i = 0; i < kPieces; ++i) {
        const float t = since - 1.2f * Mixed(i, 1);
        if (t < 0) {
            continue;
        }
        const float fall = 0.8f + 0.6f * Mixed(i, 2);
        const float x0 = (Mixed(i, 3) - 0.5f) * 2.2f;
        Spark piece;
        piece.at = over + Vec3{x0 + 0.18f * std::sin(3.5f * t + 6.3f * Mixed(i, 4)),
                               1.0f + 0.4f * Mixed(i, 5) - fall * t, 0};
        piece.size = 0.09f + 0.06f * Mixed(i, 6);
        piece.degrees = 360 * Mixed(i, 7) + 260 * t;
        piece.color = kColours[static_cast<std::size_t>(i) % kColours.size()];
        piece.color.a = fade * Smooth(t / 0.15f);
        fx.sparks.push_back(piece);
    }
}

} // namespace

StageEffects ComputeStageEffects(const platform::Engine& engine) {
    StageEffects fx;
    const rps::FlightManager* flight = engine.Service<rps::FlightManager>().get();
    if (flight == nullptr || engine.activeScene() != rps::scene::kResult) {
        return fx;
    }
    const platform::Node* track = flight->wrestlerTrack.get();
    const platform::Node* mat = flight->wrestlerTrackDestination.get();
    // The drop ends when the track arrives at the mat, by the game's own test, which in a drawn
    // round stops the camera there too; the picture lets it land, as a won round's does a frame
    // later.
    if (track != nullptr && mat != nullptr && flight->dropStart &&
        rules::Arrived(platform::Distance(track->position, mat->position))) {
        const Vec3 settle = mat->position - track->position;
        fx.bodyShift.emplace_back(track, settle);
        if (flight->cameraTrack) {
            fx.cameraShift = settle;
        }
    }

    const platform::Node* one = flight->wrestler1.get();
    const platform::Node* two = flight->wrestler2.get();
    const platform::Animator* anim = flight->anim.get();
    const platform::Animator* anim2 = flight->anim2.get();
    if (one == nullptr || two == nullptr || anim == nullptr || anim2 == nullptr) {
        return fx;
    }
    const Look look = LookOf(anim);
    const Look look2 = LookOf(anim2);
    if (look == Look::None && look2 == Look::None) {
        return fx;
    }
    const float clash = std::max(look != Look::None ? anim->timeInState() : 0.0f,
                                 look2 != Look::None ? anim2->timeInState() : 0.0f);

    const float lunge = Lunge(clash);
    const float gap = two->position.x - one->position.x;
    const float reach = 0.5f * (gap - kMeetingGap) * lunge;
    if (reach > 0) {
        fx.bodyShift.emplace_back(one, Vec3{reach, 0, 0});
        fx.bodyShift.emplace_back(two, Vec3{-reach, 0, 0});
    }
    const Vec3 contact = (one->position + two->position) * 0.5f + Vec3{0, 0.08f, 0};
    const bool reducedMotion = rps::Settings::IsOn(engine, rps::setting::kReducedMotion);
    AddImpact(fx, contact, clash - kImpactAt, reducedMotion);
    // With less motion asked for, the crowd stays in its seats.
    if (!reducedMotion) {
        const bool knockOff = look == Look::Lose || look2 == Look::Lose;
        AddCheer(fx, clash - kImpactAt, knockOff,
                 (look == Look::Win ? kPlayerOneOutcomeAt : kOutcomeAt) - kImpactAt);
    }

    if (const platform::Object* holder = engine.Find("TurnHandler")) {
        if (const auto* party = holder->GetComponent<rps::MatchCelebration>();
            party != nullptr && party->winner() != rules::MatchOutcome::None) {
            const bool first = party->winner() == rules::MatchOutcome::PlayerOne;
            AddConfetti(fx, (first ? one : two)->position, party->elapsed());
        }
    }

    constexpr Color kGold{1, 0.85f, 0.2f, 1};
    constexpr Color kSilver{0.85f, 0.9f, 1, 1};
    if (look == Look::Win) {
        AddRing(fx, one->position, clash - kPlayerOneOutcomeAt, kGold);
    } else if (look2 == Look::Win) {
        AddRing(fx, two->position, clash - kOutcomeAt, kGold);
    } else if (look == Look::Draw && look2 == Look::Draw) {
        AddRing(fx, one->position, clash - kOutcomeAt, kSilver);
        AddRing(fx, two->position, clash - kOutcomeAt, kSilver);
    }
    return fx;
}

bool MatchStingWatch::Update(const platform::Engine& engine) {
    const rps::GameManager* match = engine.Service<rps::GameManager>().get();
    if (match == nullptr || !match->hasWon || engine.activeScene() != rps::scene::kResult) {
        return false;
    }
    const platform::Object* holder = engine.Find("TurnHandler");
    auto* turns = holder != nullptr ? holder->GetComponent<rps::TurnHandler>() : nullptr;
    if (turns == nullptr || turns->timeForTextLeft() >= 0 || !turns->WinnerText ||
        turns->WinnerText->color.a <= 0 || sounded_.get() == turns) {
        return false;
    }
    sounded_ = *turns;
    return true;
}

} // namespace app
