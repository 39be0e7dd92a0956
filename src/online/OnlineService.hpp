#pragma once

#include "online/Address.hpp"
#include "online/Discovery.hpp"
#include "online/Duel.hpp"
#include "online/PortMapping.hpp"
#include "online/Session.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace online {

// What to start: host on a port, or join an address, with the join code.
struct OnlineSetup {
    Role role = Role::Host;
    std::string code;
    std::uint16_t port = kDefaultPort; // the host's; 0 lets the system pick one
    Address address;                   // the joiner's
    SessionSettings settings;
    // How long each frame may wait for the peer's datagrams while the game waits for the peer;
    // 0 in the window, whose frames are paced by the display. The headless runner waits a little
    // so that its fast frames do not run a whole time limit out before the peer could answer.
    int waitMs = 0;
    // Told once, in the host view's words, what the router said about forwarding the port (a
    // command-line host prints it); not told when this run sends nothing beyond this computer.
    std::function<void(const std::string&)> onRouterAnswer;
};

// The online duel as the game sees it: a persistent service that keeps the connection, plays
// the rounds fairly, and drives the match core exactly as a local duo match is driven (player
// one's choice, then player two's, then the result screen), so both computers judge, show and
// record the same duo match. The host is player one on both computers.
class OnlineService : public platform::Component {
public:
    // One line about how the last online match ended, for the menu and the online screen; empty
    // when it ended as the player asked. The engine keeps it: it outlives the service.
    static std::string& Notice(platform::Engine& engine);
    static const std::string& Notice(const platform::Engine& engine);

    // Starts hosting or joining on a persistent object of its own, in place of any running one;
    // a name to join is looked up meanwhile, off the frame. Throws std::runtime_error with one
    // line when the port is taken. The setup's code is wiped.
    static OnlineService& Start(platform::Engine& engine, OnlineSetup& setup);

    // This player's hand on the turn screen (1 to 3).
    void Choose(int choice);
    // This player's NEXT ROUND on the result screen; the next round begins once both pressed it.
    void NextRound();
    // Ends the match for both and goes back to the menu (recording a result screen that is left).
    void LeaveMatch();
    // Stops hosting or joining before a match began.
    void Cancel();
    // CLAIM THE ROUND: once the other side has taken longer than its limit to choose, this side
    // (which has chosen) wins the round on its record and the match ends.
    void Claim();
    // Whether Claim would take the round now.
    bool CanClaim() const;

    Role role() const { return setup_.role; }
    // The connection; none while the host's name is looked up, or once the service finished.
    const Session* session() const { return session_.get(); }
    // Whether the joiner is still looking the host's name up.
    bool lookingUp() const { return lookup_ != nullptr; }
    // The rounds, once connected.
    const Duel* duel() const { return duel_.get(); }
    // What it was started with, the host's port being the one it listens on.
    const OnlineSetup& setup() const { return setup_; }
    // The join code a host shows its player while it waits for the other; empty once connected
    // and for a joiner.
    const std::string& shownCode() const { return shownCode_; }
    // This player's hand of the round being played, 0 before it chose.
    std::int32_t chosen() const { return chosen_; }
    // "player one" or "player two": this computer's player, and the other one.
    std::string LocalName() const;
    std::string OtherName() const;
    // What the other side is doing, in the words the turn and result screens show.
    std::string StatusLine() const;
    // When (steady clock, seconds) this side first knew both choices of the latest round, and
    // when its result screen had been loaded; 0 before. For measuring, not for play.
    double bothRevealedAt() const { return bothRevealedAt_; }
    double resultLoadedAt() const { return resultLoadedAt_; }
    // The host's request to the router to forward its port; null for a joiner.
    const PortMapping* portMapping() const { return mapping_.get(); }
    // The words for how a session ended.
    std::string EndingText(Ending ending) const;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Play();
    // Announces the match on the network while it waits, and tells what the router answered.
    void ReportReach(double now);
    void Finish();
    void SendOutbox();
    // The session ended: charges a withheld reveal, and plays out what is owed before the menu.
    void OnEnded();
    void StartJoining(const Endpoint& host);
    // Notes who the duel waits for now, and since when, for the 30 s limit.
    void TrackWaiting(double now);
    bool WaitingForPeer() const;
    static double Now();

    // Who the duel is waiting for, and since when (steady clock, seconds).
    enum class Waiting { Nobody, ThisSide, OtherSide };
    Waiting waiting_ = Waiting::Nobody;
    double waitingSince_ = 0;
    bool waitingForReady_ = false; // on the result screen, for NEXT ROUND
    std::uint32_t waitingRound_ = 0;

    OnlineSetup setup_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Lookup> lookup_;
    std::string code_;                          // the joiner's, until the session takes it
    std::optional<std::uint64_t> revealNumber_; // this side's reveal of the round, once sent
    std::uint32_t revealRound_ = 0;
    Ending ending_ = Ending::None;
    std::string endingText_;
    std::unique_ptr<Duel> duel_;
    bool started_ = false;
    std::uint32_t shownRound_ = 0;     // the round whose result screen was opened
    std::uint32_t restartedAfter_ = 0; // the round after whose result both went on
    bool finished_ = false;
    std::int32_t chosen_ = 0;
    std::string shownCode_;
    // Whether a host has been shown on the online screen (or was started there).
    bool hostShown_ = false;
    std::int32_t secondChoice_ = 0; // player two's, between the two turn screens
    double bothRevealedAt_ = 0;
    double resultLoadedAt_ = 0;
    std::uint32_t timedRound_ = 0;
    // Both live as long as the hosting: the mapping is removed when the service goes.
    std::unique_ptr<PortMapping> mapping_;
    std::unique_ptr<Announcer> announcer_;
    bool routerReported_ = false;
};

} // namespace online
