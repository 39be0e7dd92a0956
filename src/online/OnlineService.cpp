#include "online/OnlineService.hpp"

#include "audio/Sound.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "online/LocalAddresses.hpp"
#include "online/UdpSocket.hpp"
#include "platform/Engine.hpp"
#include "screens/TurnHandler.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sodium.h>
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

OnlineService& OnlineService::Start(platform::Engine& engine, OnlineSetup& setup) {
    const platform::Ref<OnlineService> running = engine.Service<OnlineService>();
    if (running) {
        running->Cancel();
    }
    const auto wipe = [&setup] {
        sodium_memzero(setup.code.data(), setup.code.size());
        setup.code.clear();
    };
    std::unique_ptr<Session> session;
    std::uint16_t port = setup.port;
    if (setup.role == Role::Host) {
        std::unique_ptr<UdpSocket> socket;
        try {
            socket = UdpSocket::Bind(setup.port);
        } catch (const std::runtime_error&) {
            // The port may still be held by the match before this one saying its goodbye.
            Session::StopLingering();
            try {
                socket = UdpSocket::Bind(setup.port);
            } catch (...) {
                wipe();
                throw;
            }
        }
        port = socket->port(); // the one the system picked, when asked for port 0
        session = Session::Host(std::move(socket), setup.code, setup.settings, Now());
    }
    auto& object = engine.CreateObject("OnlineService");
    engine.DontDestroyOnLoad(object);
    auto& service = object.AddComponent<OnlineService>();
    service.setup_ = setup;
    service.setup_.port = port;
    // The session keeps the code as long as it needs it and wipes it after; no other copy stays
    // but the one a waiting host shows its player (the host view's), wiped once connected;
    // clear() alone would leave the copy's characters in the string's own buffer.
    sodium_memzero(service.setup_.code.data(), service.setup_.code.size());
    if (setup.role == Role::Host) {
        service.shownCode_ = setup.code;
    }
    service.setup_.code.clear();
    if (setup.role == Role::Join) {
        service.code_ = setup.code;
        sodium_mlock(service.code_.data(), service.code_.size());
        service.lookup_ = std::make_unique<Lookup>(setup.address);
    }
    wipe();
    service.session_ = std::move(session);
    // One started on the online screen is shown there already.
    service.hostShown_ = engine.activeScene() == rps::scene::kOnline;
    if (setup.role == Role::Host) {
        service.mapping_ = std::make_unique<PortMapping>(port);
        service.announcer_ = std::make_unique<Announcer>(port);
    }
    // In place of the running one, which is on its way out.
    if (running) {
        engine.WithdrawService(*running);
    }
    engine.RegisterService(service);
    Notice(engine).clear();
    if (service.lookup_) {
        service.OnFrame(); // an address typed as digits starts at once
    }
    return service;
}

void OnlineService::StartJoining(const Endpoint& host) {
    lookup_.reset();
    try {
        session_ = Session::Join(UdpSocket::Bind(0), host, code_, setup_.settings, Now());
    } catch (const std::exception& e) {
        endingText_ = e.what();
    }
    sodium_munlock(code_.data(), code_.size());
    code_.clear();
}

std::string OnlineService::LocalName() const {
    return setup_.role == Role::Host ? "player one" : "player two";
}

std::string OnlineService::OtherName() const {
    return setup_.role == Role::Host ? "player two" : "player one";
}

std::string OnlineService::StatusLine() const {
    const std::string other = Capitalised(OtherName());
    if (!duel_ || !session_ || session_->link() != Link::Connected) {
        return "";
    }
    // The time left once one side waits for the other, shown on both computers.
    const double left = setup_.settings.actLimit - (Now() - waitingSince_);
    const std::string seconds = std::to_string(static_cast<int>(std::max(0.0, std::ceil(left))));
    if (duel_->choices()) {
        if (waiting_ == Waiting::ThisSide) {
            return other + " is ready: NEXT ROUND within " + seconds + " s";
        }
        if (waiting_ == Waiting::OtherSide) {
            return left > 0 ? "Waiting for " + OtherName() + "\u2026 " + seconds + " s"
                            : other + " is taking too long: MENU leaves";
        }
        return "";
    }
    if (waiting_ == Waiting::ThisSide) {
        return other + " has chosen: choose within " + seconds + " s";
    }
    if (waiting_ == Waiting::OtherSide) {
        return left > 0 ? other + " is choosing\u2026 " + seconds + " s"
                        : other + " is taking too long: claim the round or leave";
    }
    if (duel_->remote() == Commitment::None) {
        return other + " is choosing\u2026";
    }
    return other + " has chosen";
}

void OnlineService::TrackWaiting(double now) {
    Waiting waiting = Waiting::Nobody;
    const bool result = duel_->choices().has_value();
    if (result) {
        if (duel_->localReady() != duel_->remoteReady()) {
            waiting = duel_->localReady() ? Waiting::OtherSide : Waiting::ThisSide;
        }
    } else if ((duel_->local() == Commitment::None) != (duel_->remote() == Commitment::None)) {
        waiting = duel_->local() == Commitment::None ? Waiting::ThisSide : Waiting::OtherSide;
    }
    if (waiting != waiting_ || result != waitingForReady_ || duel_->round() != waitingRound_) {
        waiting_ = waiting;
        waitingForReady_ = result;
        waitingRound_ = duel_->round();
        waitingSince_ = now;
    }
}

bool OnlineService::CanClaim() const {
    return duel_ && session_ && session_->link() == Link::Connected && !duel_->choices() &&
           waiting_ == Waiting::OtherSide && Now() - waitingSince_ > setup_.settings.actLimit;
}

void OnlineService::Claim() {
    if (!CanClaim()) {
        return;
    }
    duel_->Forfeit();
    session_->End(Ending::Claimed, LeaveReason::Claimed);
}

std::string OnlineService::EndingText(Ending ending) const {
    const std::string other = Capitalised(OtherName());
    switch (ending) {
    case Ending::WrongCode:
        return "Wrong join code";
    case Ending::Full:
        return "That match already has two players";
    case Ending::TooManyAttempts:
        return "Too many wrong join codes from this computer: the host takes none for a minute";
    case Ending::NoAnswer: {
        const std::optional<Endpoint> host = session_ ? session_->peer() : std::nullopt;
        if (!host) {
            return "No answer from " + setup_.address.Text();
        }
        const std::string port = std::to_string(host->port);
        std::string where = host->Text();
        if (setup_.address.host != host->IpText()) {
            where = setup_.address.host + " (" + where + ")";
        }
        if (IsPrivate(host->ip)) {
            return "No answer from " + where +
                   ": is a match hosted there, and does its firewall "
                   "let UDP " +
                   port + " in?";
        }
        return "No answer from " + where + ": the host's router may not forward UDP " + port +
               " to it";
    }
    case Ending::ConnectionLost:
        return duel_ && duel_->forfeited()
                   ? "Connection lost after " + OtherName() + " saw your choice: the round is yours"
                   : "Connection lost";
    case Ending::PeerLeft:
        return duel_ && duel_->forfeited()
                   ? other + " left after seeing your choice: the round is yours"
                   : other + " left the match";
    case Ending::Claimed:
        return other + " took too long to choose: the round is yours";
    case Ending::PeerClaimed:
        return other + " claimed the round: you took longer than " +
               std::to_string(static_cast<int>(setup_.settings.actLimit)) + " s to choose";
    case Ending::Mismatch:
        return "Your opponent's choice did not match its commitment";
    case Ending::NoReveal:
        return duel_ && duel_->forfeited()
                   ? other + " did not reveal its choice: the round is yours"
                   : "Your opponent did not reveal its choice";
    case Ending::NoKey:
        return session_ ? session_->failure() : "";
    case Ending::None:
    case Ending::Cancelled:
        break;
    }
    return "";
}

bool OnlineService::WaitingForPeer() const {
    if (!session_ || session_->link() != Link::Connected || !duel_) {
        return true;
    }
    return (duel_->local() != Commitment::None && !duel_->choices()) || duel_->localReady();
}

void OnlineService::SendOutbox() {
    for (const Message& m : duel_->TakeOutbox()) {
        const std::uint64_t number = session_->Send(m);
        if (std::holds_alternative<Reveal>(m)) {
            revealNumber_ = number;
            revealRound_ = duel_->round();
        }
    }
}

void OnlineService::Choose(int choice) {
    if (!duel_ || duel_->local() != Commitment::None || session_->link() != Link::Connected) {
        return;
    }
    engine().Service<rps::Sound>()->UI3->Play();
    chosen_ = choice;
    duel_->Choose(choice, Now());
    SendOutbox();
}

void OnlineService::NextRound() {
    if (!duel_ || !duel_->choices() || duel_->localReady() || !session_ ||
        session_->link() != Link::Connected) {
        return;
    }
    duel_->Ready();
    SendOutbox();
}

void OnlineService::LeaveMatch() {
    // The result screen's own command plays its cue; a turn screen's MENU sounds the same.
    const std::string& scene = engine().activeScene();
    if (scene == rps::scene::kPlayerOneTurn || scene == rps::scene::kPlayerTwoTurn) {
        engine().Service<rps::Sound>()->UI4->Play();
    }
    if (session_) {
        session_->End(Ending::Cancelled, LeaveReason::Left);
    }
    Finish();
}

void OnlineService::Cancel() {
    if (session_) {
        session_->End(Ending::Cancelled, LeaveReason::Left);
    }
    Finish();
}

void OnlineService::OnFrame() {
    if (finished_) {
        return;
    }
    const double now = Now();
    if (lookup_) {
        if (auto result = lookup_->Poll()) {
            if (const auto* host = std::get_if<Endpoint>(&*result)) {
                StartJoining(*host);
            } else {
                endingText_ = std::get<std::string>(*result);
                lookup_.reset();
            }
        }
        if (!session_) {
            if (!lookup_) {
                Notice(engine()) = endingText_;
                Finish();
            }
            return;
        }
    }
    session_->Poll(now, WaitingForPeer() ? setup_.waitMs : 0);
    if ((session_->link() == Link::Connected || session_->link() == Link::Ended) &&
        !shownCode_.empty()) {
        sodium_memzero(shownCode_.data(), shownCode_.size());
        shownCode_.clear();
    }
    ReportReach(now);
    if (session_->link() == Link::Connected && !duel_) {
        duel_ = std::make_unique<Duel>(session_->commitKey(), setup_.settings.revealLimit,
                                       setup_.role == Role::Host ? Side::Host : Side::Joiner);
    }
    if (duel_) {
        // What came before a goodbye still counts: the leaving side's last reveal is played out.
        while (auto message = session_->Receive()) {
            if (std::holds_alternative<Leave>(*message)) {
                break; // the session has ended itself, with the reason for its words
            }
            duel_->OnMessage(*message, now);
        }
    }
    if (duel_ && session_->link() != Link::Ended) {
        duel_->Tick(now);
        SendOutbox();
        // The side that caught the fault tells the other, so both end with the same words.
        if (duel_->fault() == Duel::Fault::Mismatch) {
            session_->End(Ending::Mismatch, LeaveReason::Mismatch);
        } else if (duel_->fault() == Duel::Fault::NoReveal) {
            session_->End(Ending::NoReveal, LeaveReason::NoReveal);
        }
    }
    if (duel_ && session_->link() == Link::Connected) {
        TrackWaiting(now);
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
        OnEnded();
        return;
    }
    Play();
}

void OnlineService::ReportReach(double now) {
    // Announced only until the match has its second player.
    const Link link = session_->link();
    if (link == Link::Connected || link == Link::Ended) {
        announcer_.reset();
    } else if (announcer_) {
        announcer_->Tick(now);
    }
    if (!mapping_ || routerReported_ || !setup_.onRouterAnswer) {
        return;
    }
    const RouterAnswer answer = mapping_->answer();
    if (answer.state != RouterAnswer::State::Asking) {
        routerReported_ = true;
        if (answer.state != RouterAnswer::State::Off) {
            setup_.onRouterAnswer(RouterLine(answer, setup_.port, LocalAddresses()));
        }
    }
}

void OnlineService::OnEnded() {
    if (ending_ == Ending::None) {
        ending_ = session_->ending();
        // The peer held this side's reveal, acknowledged, and did not reveal its own or left:
        // it saw this side's hand, so the round is this side's.
        const bool charged = ending_ == Ending::NoReveal || ending_ == Ending::PeerLeft ||
                             ending_ == Ending::ConnectionLost;
        if (charged && duel_ && revealNumber_ && revealRound_ == duel_->round() &&
            session_->Delivered(*revealNumber_) && duel_->remote() != Commitment::Revealed) {
            duel_->Forfeit();
        }
        Notice(engine()) = EndingText(ending_);
    }
    const std::string& scene = engine().activeScene();
    // A round both sides revealed is played out to its result screen, and that screen shown to
    // its end, so that this side records what the other did and sees how it came out.
    const bool owed = duel_ && duel_->choices() && shownRound_ != duel_->round();
    if (started_ && (owed || secondChoice_ != 0)) {
        Play();
        return;
    }
    if (started_ && scene == rps::scene::kResult) {
        auto* turns = SceneTurnHandler(engine());
        if (turns != nullptr && turns->Menu && !turns->Menu->object().activeSelf()) {
            return;
        }
    }
    Finish();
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
            const bool host = setup_.role == Role::Host;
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
    // The session says its goodbye on a thread of its own, and the port is free at once.
    Session::Linger(std::move(session_));
    lookup_.reset();
    if (!code_.empty()) {
        sodium_munlock(code_.data(), code_.size());
        code_.clear();
    }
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
        Session::Linger(std::move(session_));
    }
    if (!code_.empty()) {
        sodium_munlock(code_.data(), code_.size());
        code_.clear();
    }
}

} // namespace online
