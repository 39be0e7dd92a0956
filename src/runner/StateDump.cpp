/*
 * Builds one JSON tree from the engine's services, objects and settings. DumpState writes the
 * sections in a fixed order, which the ordered JSON type keeps, and leaves most of them to a
 * helper each. A helper whose service is absent returns null, so its key is still there for a
 * reader. Numbers that may be fractional mostly pass through Num, which keeps them short and gives
 * NaN and infinities a readable form. DumpStateAndCues then fills the cue list that DumpState left
 * empty and clears the recording, so dumping twice in a row gives the cues only once.
 */
#include "runner/StateDump.hpp"

#include "animation/FlightManager.hpp"
#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "look/Layout.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineService.hpp"
#include "platform/Animator.hpp"
#include "platform/TestAds.hpp"
#include "stats/Stats.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace app {

using nlohmann::ordered_json;

namespace {

// Floats as their shortest decimal, so 0.1f reads 0.1; NaN and infinities as strings, which
// JSON has no numbers for.
ordered_json Num(float v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    // The shortest form of a float is about 15 characters at its longest, as in "-1.17549435e-38",
    // so 32 always suffice and the error code can be ignored.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;
    // to_chars writes no terminating zero, so the text goes through a string before strtod reads
    // it. Widening the float directly would print 0.1f as 0.10000000149011612; read back from
    // "0.1" it is the double that prints as 0.1.
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

// A double needs no detour through text, but NaN and infinities still do, as the library would
// print them all as null. With both overloads present, an int argument would be ambiguous, so ints
// are stored without Num.
ordered_json Num(double v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    return v;
}

ordered_json Vec(platform::Vec3 v) {
    return ordered_json::array({Num(v.x), Num(v.y), Num(v.z)});
}

ordered_json Rgba(platform::Color c) {
    return ordered_json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
}

ordered_json DumpGameManager(const platform::Engine& engine) {
    ordered_json j;
    const rps::GameManager* g = engine.Service<rps::GameManager>().get();
    if (g == nullptr) {
        // Becomes a JSON null, so the section's key stays in the dump while no such service
        // exists. The other service helpers do the same.
        return nullptr;
    }
    j["player1Choose"] = g->player1Choose;
    j["player1Choose2"] = g->player1Choose2;
    j["player1Choose3"] = g->player1Choose3;
    j["player2Choose"] = g->player2Choose;
    j["player2Choose2"] = g->player2Choose2;
    j["player2Choose3"] = g->player2Choose3;
    j["botChoose"] = g->botChoose;
    j["botChoose2"] = g->botChoose2;
    j["botChoose3"] = g->botChoose3;
    j["player1Turn"] = g->player1Turn;
    j["player2Turn"] = g->player2Turn;
    j["isTwoPlayer"] = g->isTwoPlayer;
    j["hasWon"] = g->hasWon;
    j["player1Rounds"] = g->player1Rounds;
    j["player2Rounds"] = g->player2Rounds;
    j["botRounds"] = g->botRounds;
    j["totalRounds"] = g->totalRounds;
    return j;
}

ordered_json DumpStats(const platform::Engine& engine) {
    const rps::Stats* s = engine.Service<rps::Stats>().get();
    if (s == nullptr) {
        return nullptr;
    }
    // Num yields floating-point values, so a whole count prints with its point: 3 wins read 3.0.
    ordered_json j;
    j["soloGameWins"] = Num(s->soloGameWins);
    j["soloRoundWins"] = Num(s->soloRoundWins);
    j["soloGameLosses"] = Num(s->soloGameLosses);
    j["soloRoundLosses"] = Num(s->soloRoundLosses);
    j["soloGameDraws"] = Num(s->soloGameDraws);
    j["soloRoundDraws"] = Num(s->soloRoundDraws);
    j["rockPercent"] = Num(s->rockPercent);
    j["paperPercent"] = Num(s->paperPercent);
    j["scissorsPercent"] = Num(s->scissorsPercent);
    j["rockCount"] = Num(s->rockCount);
    j["paperCount"] = Num(s->paperCount);
    j["scissorsCount"] = Num(s->scissorsCount);
    j["totalCount"] = Num(s->totalCount);
    j["playerOneGameWins"] = Num(s->playerOneGameWins);
    j["playerOneRoundWins"] = Num(s->playerOneRoundWins);
    j["playerTwoGameWins"] = Num(s->playerTwoGameWins);
    j["playerTwoRoundWins"] = Num(s->playerTwoRoundWins);
    j["duoGameDraws"] = Num(s->duoGameDraws);
    j["duoRoundDraws"] = Num(s->duoRoundDraws);
    return j;
}

// The computer's style and what the clever computer keeps: its rounds and its record.
ordered_json DumpCleverComputer(const platform::Engine& engine) {
    const rps::CleverComputer* c = engine.Service<rps::CleverComputer>().get();
    if (c == nullptr) {
        return nullptr;
    }
    const rps::SoloHistory& h = c->history();
    // In a braced list where every element is a pair that starts with a string, the library builds
    // an object, not an array. "rounds" is how many rounds are kept, not the rounds themselves.
    return {{"style", c->IsChosen() ? "clever" : "fair"},
            {"rounds", h.rounds.size()},
            {"won", h.cleverWon},
            {"lost", h.cleverLost},
            {"drawn", h.cleverDrawn}};
}

ordered_json DumpSound(const platform::Engine& engine) {
    const rps::Sound* s = engine.Service<rps::Sound>().get();
    if (s == nullptr) {
        return nullptr;
    }
    return {{"master", Num(s->master)}, {"sfx", Num(s->sfx)}, {"music", Num(s->music)}};
}

ordered_json DumpFlightManager(const platform::Engine& engine) {
    const rps::FlightManager* f = engine.Service<rps::FlightManager>().get();
    if (f == nullptr) {
        return nullptr;
    }
    // The keys repeat the field names exactly, `adplayed` included. They are plain strings, so
    // renaming a field need not change what readers of the dump look up.
    ordered_json j;
    j["moveSpeed"] = Num(f->moveSpeed);
    j["dropSpeed"] = Num(f->dropSpeed);
    j["flySpeed"] = Num(f->flySpeed);
    j["numberOfFlips"] = Num(f->numberOfFlips);
    j["cameraDistance"] = Num(f->cameraDistance);
    j["cameraTrack"] = f->cameraTrack;
    j["started"] = f->started;
    j["wrestler1Done"] = f->wrestler1Done;
    j["playAnim"] = f->playAnim;
    j["dropStart"] = f->dropStart;
    j["hitMat"] = f->hitMat;
    j["endMove"] = f->endMove;
    j["timeForAnim"] = Num(f->timeForAnim);
    j["timeDelay"] = Num(f->timeDelay);
    j["delayTime"] = Num(f->delayTime);
    j["ignitionTime"] = Num(f->ignitionTime);
    j["distanceToCover"] = Num(f->distanceToCover);
    j["gameEnd"] = f->gameEnd;
    j["adplayed"] = f->adplayed;
    return j;
}

ordered_json DumpAds(const platform::AdService& ads) {
    ordered_json j = {{"requests", ads.requests()}, {"shown", ads.shown()}};
    // Only the test ads can tell what is on screen. With another ad service the cast gives null,
    // and "showing" and "title" are left out, not set to null.
    if (const auto* test = dynamic_cast<const platform::TestAds*>(&ads)) {
        j["showing"] = test->showing();
        j["title"] = test->showing() ? ordered_json(test->title()) : ordered_json(nullptr);
    }
    return j;
}

// There is no default case, so a compiler can point out an enumerator added later. Ended leaves
// the switch and shares the last return with any value outside the enumerators.
const char* LinkName(online::Link link) {
    switch (link) {
    case online::Link::Waiting:
        return "waiting";
    case online::Link::Connecting:
        return "connecting";
    case online::Link::Handshake:
        return "handshake";
    case online::Link::Connected:
        return "connected";
    case online::Link::Ended:
        break;
    }
    return "ended";
}

// Built like LinkName: the last enumerator, Revealed, falls out to the final return.
const char* CommitmentName(online::Commitment c) {
    switch (c) {
    case online::Commitment::None:
        return "none";
    case online::Commitment::Committed:
        return "committed";
    case online::Commitment::Revealed:
        break;
    }
    return "revealed";
}

ordered_json DumpRouter(const online::RouterAnswer& a) {
    using State = online::RouterAnswer::State;
    // Indexed by the numeric value of the state, so the names must stand in the enum's order, and
    // a state added there needs its name here at the same place, or the lookup reads past the end.
    static constexpr const char* kStates[] = {"off", "asking", "forwarded", "noRouter", "refused"};
    ordered_json j;
    j["state"] = kStates[static_cast<int>(a.state)];
    j["method"] = a.method;
    // The address is given only while the port is forwarded; in the other states it is an empty
    // string.
    j["external"] =
        a.state == State::Forwarded ? a.externalIp + ":" + std::to_string(a.externalPort) : "";
    return j;
}

ordered_json DumpOnline(const platform::Engine& engine) {
    const online::OnlineService* s = engine.Service<online::OnlineService>().get();
    if (s == nullptr) {
        return nullptr;
    }
    // The service can exist without a session or a duel. The lines below then fall back to "none",
    // false, 0 or default counts, so these keys are present in either case.
    const online::Session* session = s->session();
    const online::Duel* duel = s->duel();
    const online::DropCounts d = session != nullptr ? session->dropped() : online::DropCounts{};
    ordered_json j;
    j["role"] = s->role() == online::Role::Host ? "host" : "join";
    // Only the host's dump has a port; for the joining side the key is missing.
    if (s->role() == online::Role::Host) {
        j["port"] = s->setup().port;
    }
    // A missing session has two meanings, told apart here: the lookup is still running, or the
    // link is over.
    j["link"] = session != nullptr ? LinkName(session->link())
                : s->lookingUp()   ? "looking up"
                                   : "ended";
    j["round"] = duel != nullptr ? duel->round() : 0;
    j["local"] = duel != nullptr ? CommitmentName(duel->local()) : "none";
    j["remote"] = duel != nullptr ? CommitmentName(duel->remote()) : "none";
    j["localReady"] = duel != nullptr && duel->localReady();
    j["remoteReady"] = duel != nullptr && duel->remoteReady();
    j["wrongCodes"] = session != nullptr ? session->wrongCodes() : 0;
    // Five of the counts come from the session, but offRound is kept by the duel, so it reads 0
    // while there is no duel.
    j["dropped"] = {
        {"replayed", d.replayed},   {"reordered", d.reordered},
        {"altered", d.altered},     {"malformed", d.malformed},
        {"strangers", d.strangers}, {"offRound", duel != nullptr ? duel->offRound() : 0}};
    j["timing"] = {{"bothRevealedAt", s->bothRevealedAt()},
                   {"resultLoadedAt", s->resultLoadedAt()}};
    if (const online::PortMapping* mapping = s->portMapping()) {
        j["router"] = DumpRouter(mapping->answer());
    }
    return j;
}

ordered_json DumpObject(const platform::Object& o) {
    ordered_json j;
    // This is the object's own flag. An object can read true here and still be hidden by an
    // inactive parent, which the "rect" test further down does take into account.
    j["active"] = o.activeSelf();
    if (const auto* text = o.GetComponent<platform::Text>()) {
        j["text"] = text->text;
        j["color"] = Rgba(text->color);
    }
    // Text and image share the "color" key, so on an object that has both, the image's colour
    // replaces the text's.
    if (const auto* image = o.GetComponent<platform::Image>()) {
        j["sprite"] = image->sprite;
        j["color"] = Rgba(image->color);
    }
    if (const auto* group = o.widgetGroup()) {
        j["alpha"] = Num(group->alpha);
    }
    // An object without a rect always gets its position and rotation. A widget gets them only once
    // its position differs from the default, so one that is merely rotated shows neither.
    if (!o.rect || o.node.position != platform::Vec3{}) {
        j["position"] = Vec(o.node.position);
        j["rotation"] = Vec(o.node.EulerAngles());
    }
    // Where a player sees a button, so that a script can click there.
    if (o.rect && o.button() != nullptr && o.activeInHierarchy() && platform::GroupAlpha(o) > 0) {
        const platform::Rect r = CanvasRect(o);
        j["rect"] = ordered_json::array({Num(r.x), Num(r.y), Num(r.w), Num(r.h)});
    }
    return j;
}

// The result starts as null and turns into an object with the first key, so an animator with no
// parameters and no state is dumped as null.
ordered_json DumpAnimator(const platform::Animator& a) {
    ordered_json j;
    for (const auto& [name, value] : a.parameters()) {
        if (std::holds_alternative<bool>(value)) {
            j[name] = std::get<bool>(value);
        } else {
            // Whatever is not a bool is read as an int; std::get would throw if the variant held a
            // third type.
            j[name] = std::get<int>(value);
        }
    }
    // Written after the parameters, so a parameter called "state" would be replaced by the state's
    // name.
    if (const auto* state = a.state()) {
        j["state"] = state->name;
    }
    return j;
}

} // namespace

ordered_json DumpState(const platform::Engine& engine) {
    ordered_json j;
    j["frame"] = engine.frameCount();
    // Narrowed to float so that it prints short: a sum such as 0.30000000000000004 reads 0.3.
    j["time"] = Num(static_cast<float>(engine.time()));
    j["scene"] = engine.activeScene();
    j["GameManager"] = DumpGameManager(engine);
    j["Stats"] = DumpStats(engine);
    j["CleverComputer"] = DumpCleverComputer(engine);
    j["Sound"] = DumpSound(engine);
    j["FlightManager"] = DumpFlightManager(engine);
    // Made an object from the start, so a missing mixer reads {} and not null.
    ordered_json mixer = ordered_json::object();
    if (const auto* m = engine.FindMixer(rps::kMasterMixer)) {
        for (const auto& [name, value] : m->parameters()) {
            mixer[name] = Num(value);
        }
    }
    j["mixer"] = std::move(mixer);
    // Every key of the store is new here, so each is appended without the ordered map's search
    // for an equal key, which would make a large store quadratic.
    const auto& values = engine.preferences().values();
    ordered_json::object_t prefs;
    prefs.reserve(values.size());
    for (const auto& [key, value] : values) {
        prefs.Container::emplace_back(key, Num(value));
    }
    j["prefs"] = std::move(prefs);
    // Holds the place: a key keeps the position of its first insertion, so the cues filled in
    // later still stand between "prefs" and "objects".
    j["cues"] = ordered_json::array();
    // Each object's key is new (a repeated name takes the first free "#2", "#3"...), so it is
    // appended without the ordered map's search for an equal key, which made a dump quadratic
    // in the objects. The keys so far are kept sorted beside it for that test; they stay put,
    // since the storage is reserved for every object at once.
    const std::vector<platform::Object*> all = engine.Objects();
    ordered_json::object_t objects;
    objects.reserve(all.size());
    std::vector<std::string_view> taken;
    taken.reserve(all.size());
    ordered_json animators = ordered_json::object();
    for (const platform::Object* o : all) {
        std::string name = o->name();
        // The count starts at 2 for each object and goes up until the key is free. Three objects
        // named "A" become "A", "A#2" and "A#3"; if an object really named "A#2" came first, the
        // second "A" takes "A#3".
        for (int n = 2; std::binary_search(taken.begin(), taken.end(), std::string_view(name));
             ++n) {
            name = o->name() + "#" + std::to_string(n);
        }
        objects.Container::emplace_back(name, DumpObject(*o));
        // The view must look at the key stored in the list, not at the local name, which is gone
        // after this pass.
        const std::string_view key = objects.back().first;
        // Inserting at the upper bound keeps the list sorted, which the binary search above relies
        // on.
        taken.insert(std::upper_bound(taken.begin(), taken.end(), key), key);
        if (const auto* animator = o->GetComponent<platform::Animator>()) {
            // Uses the same numbered name as "objects", so the two sections can be matched.
            animators[name] = DumpAnimator(*animator);
        }
    }
    j["objects"] = std::move(objects);
    j["animators"] = std::move(animators);
    j["ads"] = DumpAds(engine.ads());
    j["online"] = DumpOnline(engine);
    j["notice"] = online::OnlineService::Notice(engine);
    return j;
}

ordered_json DumpStateAndCues(const platform::Engine& engine, platform::HeadlessAudio& audio) {
    ordered_json j = DumpState(engine);
    // Copied before the recording is cleared; in the other order the cues would be lost.
    j["cues"] = audio.played;
    audio.played.clear();
    return j;
}

} // namespace app
