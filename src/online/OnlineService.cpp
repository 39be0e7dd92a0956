#include "online/OnlineService.hpp"

#include "audio/Sound.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "screens/TurnHandler.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace online {

namespace {

rps::TurnHandler* SceneTurnHandler(platform::Engine& engine) {
    for (platform::Object* o : engine.Objects()) {
        if (auto* t = o->GetComponent<rps::TurnHandler>()) {
            return t;
        }
    }
    return nullptr;
}

std::string Capitalised(std::string s) {
    if (!s.empty()) {
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    }
    return s;
}

struct NoticeLine {
    std::string text;
};

} // namespace

std::string& OnlineService::Notice(platform::Engine& engine) {
    return engine.Kept<NoticeLine>().text;
}

const std::string& OnlineService::Notice(const platform::Engine& engine) {
    return engine.Kept<NoticeLine>().text;
}

double OnlineService::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

OnlineService& OnlineService::Start(platform::Engine& engine, const OnlineSetup& setup) {
    const platform::Ref<OnlineService> running = engine.Service<OnlineService>();
    if (running) {
        running->Cancel();
    }
    std::unique_ptr<Session> session;
    std::uint16_t port = setup.port;
    if (setup.role == Role::Host) {
        auto transport = EnetTransport::Listen(setup.port);
        port = transport->port(); // the one the system picked, when asked for port 0
        session = Session::Host(std::move(transport), setup.code, setup.settings, Now());
    } else {
        session =
            Session::Join(EnetTransport::Connect(setup.address), setup.code, setup.settings, Now());
    }
    auto& object = engine.CreateObject("OnlineService");
    engine.DontDestroyOnLoad(object);
    auto& service = object.AddComponent<OnlineService>();
    service.setup_ = setup;
    service.setup_.port = port;
    // The session keeps the code as long as it needs it and wipes it after; no other copy stays
    // but the one a waiting host shows its player (the host view's), wiped once connected.
    if (setup.role == Role::Host) {
        service.shownCode_ = setup.code;
    }
    service.setup_.code.clear();
    service.session_ = std::move(session);
    // One started on the online screen is shown there already.
    service.hostShown_ = engine.activeScene() == rps::scene::kOnline;
    // In place of the running one, which is on its way out.
    if (running) {
        engine.WithdrawService(*running);
    }
    engine.RegisterService(service);
    Notice(engine).clear();
    return service;
}

std::string OnlineService::LocalName() const {
    return session_->role() == Role::Host ? "player one" : "player two";
}

std::string OnlineService::OtherName() const {
    return session_->role() == Role::Host ? "player two" : "player one";
}

std::string OnlineService::StatusLine() const {
    const std::string other = Capitalised(OtherName());
    if (!duel_) {
        return "";
    }
    if (duel_->choices()) {
        if (duel_->remoteReady()) {
            return other + " is ready";
        }
        return duel_->localReady() ? "Waiting for " + OtherName() + "\u2026" : "";
    }
    if (duel_->remote() == Commitment::None) {
        return other + " is choosing\u2026";
    }
    return other + " has chosen";
}

std::string OnlineService::EndingText(Ending ending) const {
    switch (ending) {
    case Ending::WrongCode:
        return "Wrong join code";
    case Ending::Full:
        return "That match already has two players";
    case Ending::TooManyAttempts:
        return "Too many wrong join codes: the host takes none for a minute";
    case Ending::NoAnswer:
        return "No answer from " + setup_.address.Text();
    case Ending::ConnectionLost:
        return "Connection lost";
    case Ending::PeerLeft:
        return Capitalised(OtherName()) + " left the match";
    case Ending::Mismatch:
        return "Your opponent's choice did not match its commitment";
    case Ending::NoReveal:
        return "Your opponent did not reveal its choice";
    case Ending::None:
    case Ending::Cancelled:
        break;
    }
    return "";
}

bool OnlineService::WaitingForPeer() const {
    if (session_->link() != Link::Connected || !duel_) {
        return true;
    }
    return (duel_->local() != Commitment::None && !duel_->choices()) || duel_->localReady();
}

void OnlineService::Choose(int choice) {
    if (!duel_ || duel_->local() != Commitment::None) {
        return;
    }
    engine().Service<rps::Sound>()->UI3->Play();
    chosen_ = choice;
    duel_->Choose(choice, Now());
    for (const Message& m : duel_->TakeOutbox()) {
        session_->Send(m);
    }
}

void OnlineService::NextRound() {
    if (!duel_ || !duel_->choices() || duel_->localReady()) {
        return;
    }
    duel_->Ready();
    for (const Message& m : duel_->TakeOutbox()) {
        session_->Send(m);
    }
}

void OnlineService::LeaveMatch() {
    // The result screen's own command plays its cue; a turn screen's MENU sounds the same.
    const std::string& scene = engine().activeScene();
    if (scene == rps::scene::kPlayerOneTurn || scene == rps::scene::kPlayerTwoTurn) {
        engine().Service<rps::Sound>()->UI4->Play();
    }
    session_->End(Ending::Cancelled, LeaveReason::Left);
    Finish();
}

void OnlineService::Cancel() {
    session_->End(Ending::Cancelled, LeaveReason::Left);
    Finish();
}

void OnlineService::OnFrame() {
    if (finished_) {
        return;
    }
    const double now = Now();
    session_->Poll(now, WaitingForPeer() ? setup_.waitMs : 0);
    if ((session_->link() == Link::Connected || session_->link() == Link::Ended) &&
        !shownCode_.empty()) {
        std::fill(shownCode_.begin(), shownCode_.end(), '\0');
        shownCode_.clear();
    }
    if (session_->link() == Link::Connected && !duel_) {
        duel_ = std::make_unique<Duel>(session_->commitKey(), setup_.settings.revealLimit,
                                       session_->role() == Role::Host ? Side::Host : Side::Joiner);
    }
    if (duel_) {
        while (auto message = session_->Receive()) {
            if (const auto* leave = std::get_if<Leave>(&*message)) {
                session_->End(leave->reason == LeaveReason::Left       ? Ending::PeerLeft
                              : leave->reason == LeaveReason::Mismatch ? Ending::Mismatch
                                                                       : Ending::NoReveal);
                break;
            }
            duel_->OnMessage(*message, now);
        }
        duel_->Tick(now);
        for (const Message& m : duel_->TakeOutbox()) {
            session_->Send(m);
        }
        // The side that caught the fault tells the other, so both end with the same words.
        if (duel_->fault() == Duel::Fault::Mismatch) {
            session_->End(Ending::Mismatch, LeaveReason::Mismatch);
        } else if (duel_->fault() == Duel::Fault::NoReveal) {
            session_->End(Ending::NoReveal, LeaveReason::NoReveal);
        }
    }
    if (duel_ && duel_->choices() && timedRound_ != duel_->round()) {
        timedRound_ = duel_->round();
        bothRevealedAt_ = now;
        resultLoadedAt_ = 0;
    }
    if (resultLoadedAt_ == 0 && bothRevealedAt_ != 0 &&
        engine().activeScene() == rps::scene::kResult) {
        resultLoadedAt_ = now;
    }
    if (session_->link() == Link::Ended) {
        Notice(engine()) = EndingText(session_->ending());
        // A round both sides revealed is played out to its result screen first, so that the
        // side that left it, recording it, and this side record the same.
        const bool owed = duel_ && duel_->choices() && shownRound_ != duel_->round();
        if (started_ && (owed || secondChoice_ != 0)) {
            Play();
        } else {
            Finish();
        }
        return;
    }
    Play();
}

void OnlineService::Play() {
    platform::Engine& e = engine();
    const std::string& scene = e.activeScene();
    if (!started_ && !hostShown_ && session_->role() == Role::Host && scene == rps::scene::kMenu) {
        // A host started from the command line is shown hosting, with its address and code,
        // rather than the plain menu: once, the first time the menu comes. Asked here, after the
        // frame's presses, so that none meant for the menu (the splash's) is dropped.
        hostShown_ = true;
        e.LoadScene(rps::scene::kOnline);
        return;
    }
    auto* match = engine().Service<rps::GameManager>().get();
    if (match == nullptr || !duel_) {
        return;
    }
    if (!started_) {
        // The match opens from the menu or the online screen, never under the splash that lies
        // over the menu until the player taps it.
        const platform::Object* splash = e.Find("Splash");
        const bool covered = splash != nullptr && splash->activeInHierarchy();
        if ((scene == rps::scene::kMenu || scene == rps::scene::kOnline) && !covered) {
            started_ = true;
            match->NumberOfPlayers(true);
        }
        return;
    }
    if (scene == rps::scene::kPlayerOneTurn && shownRound_ != duel_->round()) {
        if (const auto choices = duel_->choices()) {
            shownRound_ = duel_->round();
            // The local duo order: player one's choice opens the second turn, where player
            // two's follows on its first frame and the result screen at once after it.
            const bool host = session_->role() == Role::Host;
            secondChoice_ = host ? choices->second : choices->first;
            match->Player1Choose(host ? choices->first : choices->second);
        }
    } else if (scene == rps::scene::kPlayerTwoTurn && secondChoice_ != 0) {
        match->Player2Choose(std::exchange(secondChoice_, 0));
        e.LoadScene(rps::scene::kResult);
    } else if (scene == rps::scene::kResult && duel_->round() > shownRound_ &&
               restartedAfter_ != shownRound_) {
        // Both pressed NEXT ROUND: the result screen's own command records and goes on.
        restartedAfter_ = shownRound_;
        chosen_ = 0;
        if (auto* turns = SceneTurnHandler(e)) {
            turns->Restart();
        }
    }
}

void OnlineService::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    platform::Engine& e = engine();
    const std::string& scene = e.activeScene();
    if (started_ && scene == rps::scene::kResult) {
        if (auto* turns = SceneTurnHandler(e)) {
            turns->BackToMenu();
        }
    } else if (started_ &&
               (scene == rps::scene::kPlayerOneTurn || scene == rps::scene::kPlayerTwoTurn)) {
        // The unfinished round is not recorded: the match core is cleared before any result.
        if (auto* match = engine().Service<rps::GameManager>().get()) {
            match->BackToMenu();
        }
    } else if (started_ && scene != rps::scene::kMenu) {
        e.LoadScene(rps::scene::kMenu);
    }
    e.Destroy(object());
}

void OnlineService::OnDestroy() {
    // Closing the window ends the match for the other side too.
    if (session_) {
        session_->End(Ending::Cancelled, LeaveReason::Left);
    }
}

} // namespace online
